// The file of returns waiting for the server: a take-back reads back what
// the stored return brought back to the menu, and a file of an earlier
// version, or a row that holds no deletion time, deletes nothing.
#include "storage_fixture.h"

#include "core/storage/pending_returns.h"
#include "core/storage/safe_file.h"

#include <tuple>

namespace {

class PendingReturnsTest : public StorageTest {};

TEST_F(PendingReturnsTest, ATakeBackReadsBackWhatTheReturnBroughtBack) {
    PendingReturn p;
    p.checkKey = 12;
    p.nchek = 7;
    p.comp = 1;
    p.time = 46369.5;
    p.takeBack = true;
    p.restored = {{false, 100, 45000.5}, {true, 50, 45000.25}};
    p.lines.push_back({0, 100, 1, 125});
    ASSERT_TRUE(AddPendingReturn(p));
    const std::vector<PendingReturn> back = LoadPendingReturns();
    ASSERT_EQ(back.size(), 1u);
    EXPECT_TRUE(back[0].takeBack);
    ASSERT_EQ(back[0].restored.size(), 2u);
    EXPECT_EQ(std::tie(back[0].restored[0].type, back[0].restored[0].id, back[0].restored[0].deleted),
              std::make_tuple(false, 100, 45000.5));
    EXPECT_EQ(std::tie(back[0].restored[1].type, back[0].restored[1].id, back[0].restored[1].deleted),
              std::make_tuple(true, 50, 45000.25));
}

TEST_F(PendingReturnsTest, RowsWithoutADeletionTimeAndEarlierFilesDeleteNothing) {
    // As the version before the digests wrote them: every field, and the
    // rows brought back only where there were any.
    const QByteArray file = R"({"format":1,"returns":[
        {"checkKey":12,"nstol":2,"nchek":7,"comp":1,"time":46369.5,"restoreDishes":false,"gross":0,"discount":0,
         "net":0,"total":0,"cash":0,"cashRefund":0,"takeBack":true,"lines":[]},
        {"checkKey":13,"nstol":2,"nchek":8,"comp":1,"time":46369.6,"restoreDishes":true,"gross":0,"discount":0,
         "net":0,"total":0,"cash":0,"cashRefund":0,"takeBack":true,"lines":[],
         "restored":[{"type":false,"id":100,"deleted":0},{"type":false,"id":0,"deleted":45000.5},
                     {"type":false,"id":101},{"type":false,"id":102,"deleted":45000.5}]}]})";
    ASSERT_TRUE(TryWriteFileAtomic(PendingReturnsPath(), file, kOwnerOnly));
    const std::vector<PendingReturn> back = LoadPendingReturns();
    ASSERT_EQ(back.size(), 2u);
    EXPECT_TRUE(back[0].restored.empty());
    ASSERT_EQ(back[1].restored.size(), 1u);
    EXPECT_EQ(back[1].restored[0].id, 102);
}

} // namespace
