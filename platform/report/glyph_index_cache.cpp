#include "platform/report/glyph_index_cache.h"

// Qt's PDF writer, when it embeds a font, asks the font for the glyph of
// every character from 0 to 0xFFFF to write the font's map back to the text
// (two fonts of a check: 131 072 look-ups through FreeType, each a search of
// the font's character map, for every printed document). Qt keeps the answer
// only for the first 512 characters. The program therefore brings its own
// FT_Get_Char_Index, which the dynamic linker gives Qt in place of
// FreeType's: it answers from a table kept with the face and asks FreeType's
// own function only for characters not asked before. A character map does
// not change while its face lives, so the answers stay right; the table goes
// with the face, through the face's finalizer, however the face is freed.
//
// The table hangs on the face's `generic` field, which FreeType leaves to its
// client; a face whose field is in use by someone else is not cached. Like
// any FreeType face, a face is used by one thread at a time (Qt keeps its
// faces per thread), and so is its table.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

namespace {

using CharIndexFunction = FT_UInt (*)(FT_Face, FT_ULong);

CharIndexFunction FreeTypeCharIndex() {
    static const auto function = reinterpret_cast<CharIndexFunction>(dlsym(RTLD_NEXT, "FT_Get_Char_Index"));
    return function;
}

// The characters 0..0xFFFF in blocks of 256, each made when first asked.
constexpr FT_ULong kBlockSize = 256;
constexpr FT_ULong kCachedChars = 0x10000;
constexpr std::uint16_t kNotAsked = 0xFFFF;

struct GlyphTable {
    FT_CharMap charmap = nullptr; // the map the answers are of
    std::array<std::unique_ptr<std::uint16_t[]>, kCachedChars / kBlockSize> blocks;
};

void FreeGlyphTable(void* object) {
    auto face = static_cast<FT_Face>(object);
    delete static_cast<GlyphTable*>(face->generic.data);
    face->generic.data = nullptr;
    face->generic.finalizer = nullptr;
}

GlyphTable* TableOf(FT_Face face) {
    if (face->generic.finalizer == FreeGlyphTable)
        return static_cast<GlyphTable*>(face->generic.data);
    if (face->generic.data || face->generic.finalizer)
        return nullptr;
    auto* table = new GlyphTable;
    table->charmap = face->charmap;
    face->generic.data = table;
    face->generic.finalizer = FreeGlyphTable;
    return table;
}

} // namespace

extern "C" FT_UInt FT_Get_Char_Index(FT_Face face, FT_ULong charcode) {
    const CharIndexFunction freetype = FreeTypeCharIndex();
    if (!freetype)
        return 0;
    if (!face || !face->charmap || charcode >= kCachedChars)
        return freetype(face, charcode);
    GlyphTable* table = TableOf(face);
    // Another map selected for the while (Qt tries a symbol font's own map
    // for a character its Unicode map lacks): asked of FreeType.
    if (!table || table->charmap != face->charmap)
        return freetype(face, charcode);
    std::unique_ptr<std::uint16_t[]>& block = table->blocks[charcode / kBlockSize];
    if (!block) {
        block = std::make_unique<std::uint16_t[]>(kBlockSize);
        std::fill_n(block.get(), kBlockSize, kNotAsked);
    }
    std::uint16_t& glyph = block[charcode % kBlockSize];
    if (glyph != kNotAsked)
        return glyph;
    const FT_UInt index = freetype(face, charcode);
    if (index < kNotAsked)
        glyph = std::uint16_t(index);
    return index;
}

bool GlyphIndexCacheInForce() {
    // Ours is the function the program's libraries call when the dynamic
    // linker took it in place of FreeType's.
    return FreeTypeCharIndex() && reinterpret_cast<void*>(dlsym(RTLD_DEFAULT, "FT_Get_Char_Index")) ==
                                      reinterpret_cast<void*>(&FT_Get_Char_Index);
}
