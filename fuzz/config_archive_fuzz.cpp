// Reading a configuration made of arbitrary bytes. Input that begins like a zip archive
// ("PK") is opened as the configuration archive itself (its entry read with the shipped
// key); any other input is taken as the configuration document. A document that parses
// and passes the schema then fills start-up's look-up lists and answers the guideline
// look-ups. Bad input must end in a DREV error, never in a crash, a hang or a sanitizer
// report, and the error, which start-up shows, must not name a routine or option of the
// XML library, nor hold a text of the zip library.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "drev/base/error.h"
#include "drev/base/xml.h"
#include "drev/storage/drev_main.h"
#include "drev/storage/globals.h"
#include "drev/storage/zip_file.h"
#include "drev/test/library_words.h"
#include "drev/test/zip_library_words.h"

namespace {

using namespace drev;
using namespace drev::storage;

std::filesystem::path archiveFile;
// Built once: its constructor compiles both schemas of the data folder.
std::unique_ptr<const ZipFile> configArchive;

void useDocument(xml::Document document) {
    configArchive->configSchema().validate(document);
    storage::state().CfgDoc = std::make_shared<xml::Document>(std::move(document));
    LoadLookupLists(*storage::state().CfgDoc);
    const cDREVMain main;
    for (std::int16_t waterType : {1, 3}) {
        main.GetEleRecoveryLimitXML(0, waterType, *storage::state().CfgDoc);
        main.GetProdGuideXML(waterType, 0, *storage::state().CfgDoc);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    configArchive = std::make_unique<const ZipFile>(std::filesystem::path(DREV_SOURCE_DIR) / "data/schemas");
    archiveFile = std::filesystem::temp_directory_path() /
                  ("drev_config_fuzz_" + std::to_string(::getpid()) + ".DREVDB");
    // The file goes with the process, whichever way libFuzzer ends it normally.
    std::atexit([] { std::error_code ignored; std::filesystem::remove(archiveFile, ignored); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    try {
        if (size >= 2 && data[0] == 'P' && data[1] == 'K') {
            {
                std::ofstream out(archiveFile, std::ios::binary | std::ios::trunc);
                out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            }
            xml::Document document;
            configArchive->LoadCFG(document, archiveFile);
            LoadLookupLists(document);
        } else {
            useDocument(xml::Document::parse(bytes));
        }
    } catch (const Error& e) {
        // Refused with a DREV error: what a bad configuration must give, in the user's words.
        // Words the input holds itself a message may quote.
        const std::string word = drev::test::LibraryWordIn(e.Description, bytes);
        const std::string zipWord = drev::test::ZipLibraryWordIn(e.Description, bytes);
        if (!word.empty() || !zipWord.empty()) {
            std::fprintf(stderr, "config_archive_fuzz: a message holds the %s library's words (\"%s\"):\n%s\n",
                         word.empty() ? "zip" : "XML", (word.empty() ? zipWord : word).c_str(), e.Description.c_str());
            std::abort();
        }
    }
    ReleaseLookupLists();
    storage::state().CfgDoc.reset();
    return 0;
}
