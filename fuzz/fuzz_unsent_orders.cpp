// unsent_orders.json: the orders changed here that the server has not taken.
#include "core/db/db_common.h"
#include "core/db/unsent_orders.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/settings.h"
#include "fuzz_program_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ProgramFile(QStringLiteral("unsent_orders.json"), fuzz::Bytes(data, size));
    ResetModel();
    ResetDbGlobals();
    TheSettings().DbMode = 2;
    // An order with a line where the seeds put theirs.
    AListStol& order = *TheModel().ListStolK[2]->PLStol[0];
    auto line = std::make_unique<AListStolB>();
    InitOrderLine(*line);
    order.PLStol.push_back(std::move(line));
    RestoreUnsentOrders();
    return 0;
}
