#pragma once
// How reading one of the program's compressed files ended.
enum class FileLoadResult {
    Missing,  // no file, or too short to be one: nothing was read
    Loaded,   // read and applied
    WrongTag, // decoded but not this version's file: set aside, not applied
    Corrupt,  // could not be decoded or a field ran past the image: set aside, nothing applied
    Skipped,  // not read in this mode
};
