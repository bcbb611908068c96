#pragma once
// A program folder of its own for every test, with the model, the settings and
// the data file's hooks at their start values.
#include "core/base/program_state.h"
#include "core/model/model.h"
#include "core/base/paths.h"
#include "core/settings/settings.h"
#include "core/storage/codec/field_codec.h"
#include "core/storage/codec/image_container.h"
#include "core/storage/datafile.h"
#include "core/storage/network_load.h"
#include "core/storage/safe_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class DataFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        SetExeDir(m_dir.path());
        QDir().mkpath(ThePaths().FotoDir);
        ResetAll();
    }

    void TearDown() override { ResetAll(); }

    static void ResetAll() {
        ResetProgramState();
        DataFileEnv().screenSize = [] { return QSize(1920, 1080); };
    }

    // A file of `size` bytes in the picture folder.
    static void MakeFoto(const QString& name, int size = 100) {
        QFile f(ThePaths().FotoDir + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(size, 'x'));
    }

    static QByteArray FileBytes(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The decoded image of the data file in the program folder.
    static QByteArray DataFileImage() {
        QByteArray image;
        EXPECT_EQ(imagefile::Unpack(FileBytes(DataFilePath()), image), imagefile::Unpacked::Ok);
        return image;
    }

    QTemporaryDir m_dir;
};
