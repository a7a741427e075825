#pragma once
// The texts of the engine, written for the authors of system documents, as the user of the
// program reads them. The bridge builds the system document from a case, so the
// document's identifiers mean nothing to the user: a stage "P1 S2" is stage 2 of pass 1, a
// pH adjustment point "P2 pH" the dosing ahead of pass 2, a blend or split point "S1 C1"
// or "P1 D2" a blend or split point of the system or of pass 1, and a stream by its
// number one of the streams of the design. The engine's numbers (fifteen significant
// digits) are rounded to four.
#include <string>

namespace drev::runtime {

// The engine's text with its identifiers named in the user's words and its numbers
// rounded; a failure to order the recycles of the design gets a text of its own.
std::string InUserWords(const std::string& engineText);

}  // namespace drev::runtime
