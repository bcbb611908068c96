#pragma once
// The glyph of a character, asked of a font by Qt, is answered from a table
// kept with the font's face once it was asked (see glyph_index_cache.cpp):
// a printed document no longer costs a search of the font's character map
// for every character of the basic plane.

// Whether the table answers Qt's look-ups in this program. Calling it also
// links the table into any program that prints.
bool GlyphIndexCacheInForce();
