/*
 * Gathers what there is to say of a load in a fixed order, leaving out the empty notes.
 */
#include "read/load_notes.h"

#include "read/heights_note.h"

std::vector<std::string> loadNotes(const GridReduction& reduction, const PixelGrid& grid) {
    std::vector<std::string> notes;
    for (std::string note : {reductionNote(reduction, grid), heightsNote(grid), grid.decodeWarning})
        if (!note.empty()) notes.push_back(std::move(note));
    return notes;
}
