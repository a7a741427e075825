#pragma once
// A case is named by its number (its "Case Number") and kept current by its place in the
// project's cases (rules::state().CurCase). The open keeps a file's cases in the file's order
// with their own numbers, which need not be 1, 2, 3 … in that order (a file that lists
// case 2 before case 1, or numbers its cases 1, 4, 7): every list of the cases (the entry
// form's case list, the File menu's case entries) holds them in the project's order, each
// named by its number, so that its entry k (from 0) is the case at place k + 1. The range of
// a case number and the number a new case takes: drev/storage/case_numbers.h.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drev/model/model.h"

namespace drev::rules {

// The number of the case at `position` (1 … n) of the project's cases; none outside them.
inline std::optional<std::int32_t> CaseNumberAt(const std::shared_ptr<model::cDREVProject>& project, long position) {
    if (!project) return std::nullopt;
    const auto cases = project->Proj_Cases();
    if (position < 1 || position > cases->Count()) return std::nullopt;
    return cases->Item(position)->ItemNum();
}

// The entries of a list of the project's cases: each case's number, in the project's order.
inline std::vector<std::string> CaseNumberEntries(const std::shared_ptr<model::cDREVProject>& project) {
    std::vector<std::string> numbers;
    if (!project) return numbers;
    for (const auto& item : *project->Proj_Cases()) numbers.push_back(std::to_string(item->ItemNum()));
    return numbers;
}

}  // namespace drev::rules
