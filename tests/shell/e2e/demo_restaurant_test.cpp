// The developers' demo restaurant is a folder the program starts on: its
// data file and state file load back with the menu, the staff and the busy
// orders, and every dish has its picture in the picture folder.
#include "core/model/model.h"
#include "core/base/paths.h"
#include "core/settings/settings.h"
#include "core/storage/datafile.h"
#include "core/storage/statefile.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "support/reset_state.h"
#include "tools/kavio_demo/demo.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(DemoRestaurant, LoadsBackAsTheProgramReadsIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath("demo");
    ScriptedDialogService dialogs;
    ResetProgramState();
    ASSERT_TRUE(MakeDemoRestaurant(folder, true));

    ResetProgramState();
    SetExeDir(folder);
    ASSERT_EQ(LoadDataFile(), DataFileLoad::Loaded);
    const Model& m = M();
    ASSERT_EQ(m.ListTip.size(), 3u);
    int dishes = 0;
    for (const auto& type : m.ListTip)
        for (const auto& dish : type->Bludi) {
            ++dishes;
            EXPECT_TRUE(QFileInfo(P().FotoDirBS + dish->Foto).isFile()) << dish->Foto.toStdString();
        }
    EXPECT_EQ(dishes, 11);
    EXPECT_EQ(m.ListOB.size(), 2u);
    EXPECT_EQ(m.ListModif.size(), 1u);
    EXPECT_TRUE(S().IspFotoBl); // asked for the pictures

    LoadStateFileAtStart();
    const struct {
        int table, order;
        size_t lines;
    } busy[] = {{1, 0, 2}, {6, 0, 2}, {9, 0, 1}, {9, 1, 2}};
    for (const auto& b : busy) {
        const AListStol& o = *m.ListStolK[size_t(b.table)]->PLStol[size_t(b.order)];
        EXPECT_EQ(o.PLStol.size(), b.lines) << b.table << "/" << b.order;
        EXPECT_EQ(o.Naim_OB, QStringLiteral("Анна")) << b.table;
    }
    EXPECT_TRUE(m.ListStolK[0]->PLStol[0]->PLStol.empty());
    EXPECT_TRUE(dialogs.messages.isEmpty());
    ResetProgramState();
}

} // namespace
