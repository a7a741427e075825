#pragma once
// The XSLT step of CreateReport over libxslt: a stylesheet file applied to a result
// document under security preferences that forbid writing files, creating folders and
// any network access.
#include <filesystem>
#include <string>

#include "drev/base/xml.h"

namespace drev::report::detail {

// The serialised output (as the stylesheet's xsl:output asks) of `results` transformed
// by the stylesheet file `styleSheet`. The file is read at every call; it is compiled
// once per program run, and again only when its bytes changed (a cache that cannot
// change a result). Errors: 75 a stylesheet that cannot be read,
// 1000 one that is not well-formed, 321 one that is not a usable stylesheet, a
// transform that fails or stops, or an output that is not one well-formed document.
// Each text names the file.
std::string TransformWithStyleSheet(const xml::Document& results, const std::filesystem::path& styleSheet);

}  // namespace drev::report::detail
