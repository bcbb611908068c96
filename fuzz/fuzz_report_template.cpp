// A report template named in the settings.
#include "platform/report/report_template.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReportLayout layout;
    QString error;
    ReadReportTemplate(fuzz::Bytes(data, size), layout, error);
    return 0;
}
