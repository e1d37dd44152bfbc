// The page of a change list: both versions of a cut as two timelines one above the other,
// aligned in record time, each change drawn on its shots in its colour, the change list beside
// them.
#pragma once

#include <vector>

#include "cut.h"
#include "page_file.h"
#include "shot_match.h"

// The changes from a to b (as MatchShots gives them) written as one page into file, which the
// caller commits.
void WriteChangePage(const Cut& a, const Cut& b, const std::vector<ShotChange>& changes,
                     PageFile& file);
