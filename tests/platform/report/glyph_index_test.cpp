// The glyph table in front of FreeType's character look-up: it is the one
// the program's libraries call, and it answers as FreeType itself does, for
// every character of the basic plane and beyond, asked once or again, with
// the Unicode map or another map of the face selected; a face whose client
// field is in use keeps it.
#include "platform/report/glyph_index_cache.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <dlfcn.h>

#include <QFile>

namespace {

using CharIndexFunction = FT_UInt (*)(FT_Face, FT_ULong);

class GlyphIndex : public ::testing::Test {
protected:
    void SetUp() override {
        freetype = reinterpret_cast<CharIndexFunction>(dlsym(RTLD_NEXT, "FT_Get_Char_Index"));
        ASSERT_TRUE(freetype);
        ASSERT_EQ(FT_Init_FreeType(&library), 0);
        const char* file = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        ASSERT_TRUE(QFile::exists(QString::fromLatin1(file)));
        ASSERT_EQ(FT_New_Face(library, file, 0, &face), 0);
    }
    void TearDown() override {
        if (face)
            FT_Done_Face(face);
        FT_Done_FreeType(library);
    }

    // The characters whose answer differs from FreeType's own.
    int differences(FT_ULong last) {
        int wrong = 0;
        for (FT_ULong c = 0; c <= last; ++c)
            wrong += FT_Get_Char_Index(face, c) != freetype(face, c);
        return wrong;
    }

    CharIndexFunction freetype = nullptr;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

TEST_F(GlyphIndex, AnswersAsFreeTypeDoesWithEveryMap) {
    EXPECT_TRUE(GlyphIndexCacheInForce());
    ASSERT_TRUE(face->charmap);
    ASSERT_EQ(face->charmap->encoding, FT_ENCODING_UNICODE);
    const FT_CharMap unicode = face->charmap;
    EXPECT_NE(FT_Get_Char_Index(face, 0x0416), 0u); // Ж
    EXPECT_EQ(differences(0x1FFFF), 0);             // asked first
    EXPECT_EQ(differences(0x1FFFF), 0);             // from the table
    EXPECT_NE(face->generic.data, nullptr);

    // Another map of the face selected for the while, then Unicode again.
    FT_CharMap other = nullptr;
    for (int i = 0; i < face->num_charmaps; ++i)
        if (face->charmaps[i] != unicode)
            other = face->charmaps[i];
    ASSERT_TRUE(other);
    ASSERT_EQ(FT_Set_Charmap(face, other), 0);
    EXPECT_EQ(differences(0xFFFF), 0);
    ASSERT_EQ(FT_Set_Charmap(face, unicode), 0);
    EXPECT_EQ(differences(0xFFFF), 0);
}

TEST_F(GlyphIndex, LeavesAFaceWhoseClientFieldIsInUse) {
    int mark = 0;
    face->generic.data = &mark;
    face->generic.finalizer = nullptr;
    EXPECT_EQ(differences(0x4FF), 0);
    EXPECT_EQ(face->generic.data, &mark);
    EXPECT_EQ(face->generic.finalizer, nullptr);
    face->generic.data = nullptr;
}

} // namespace
