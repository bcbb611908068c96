#pragma once
// The menu languages of the establishment as rows of MYZIK, so that the other
// workstations load them: name, flag and check template, both files also as
// blobs (read from the picture folder by their bare names), the template's
// file time in DCHEK. The change is announced through the "DAT" stamp.
// Errors throw DbError.
#include "core/model/records.h"

// Writes the language: a language without a row (IDbd 0) is inserted and
// takes the key its insert returned as ID and IDbd; else its row is updated.
// Izm is cleared.
void SaveMenuLanguageRow(AListMYzik& language);
// Marks the row deleted (UDAL_DT := now); a language without a row is left alone.
void DeleteMenuLanguageRow(const AListMYzik& language);
