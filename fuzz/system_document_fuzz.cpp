// The engine's system-document reader and solver on arbitrary bytes: any input ends in a
// result document or a drev::Error, never a crash, a hang or a sanitizer report.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "drev/base/error.h"
#include "drev/base/xml.h"
#include "drev/engine/xml_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        const drev::xml::Document doc = drev::xml::Document::parse(bytes);
        drev::engine::XMLEngine engine;  // no host: the refinement question is answered No
        // A loop that cannot close costs one pass round it per jump; a few jumps reach
        // the same failure path as the program's 2000 in a fraction of the time.
        engine.JumpLimit = 20;
        drev::xml::Document result = engine.RunSystem(doc);
        (void)result.toString();
    } catch (const drev::Error&) {
        // A malformed or unsolvable document is reported as an error; that is the contract.
    }
    return 0;
}
