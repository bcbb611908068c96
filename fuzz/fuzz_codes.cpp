// What a scanner or a card reader types: barcodes (dish, weight, EAN-13
// check digit) and card codes (text typed or read, a reader's serial).
#include "core/text/card_codes.h"
#include "hall/entry/barcode_entry.h"
#include "fuzz_support.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(fuzz::Bytes(data, size));
    DigitsOnly(text);
    CodeMatches(CardCodeToDigits(text), text);
    Ean13CheckDigitValid(text);
    LooksLikeWeightBarcode(text);
    for (int dishDigits = 0; dishDigits <= 8; dishDigits += 4)
        for (int power = 0; power <= 4; power += 2)
            ParseWeightBarcode(text, dishDigits, power);
    std::vector<quint16> serial(size / 2);
    for (size_t i = 0; i < serial.size(); ++i)
        serial[i] = quint16(data[2 * i] | (data[2 * i + 1] << 8));
    SerialToCardCode(serial.data(), int(serial.size()));
    return 0;
}
