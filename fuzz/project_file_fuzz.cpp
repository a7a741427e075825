// Opening a project file made of arbitrary bytes. Input that begins like a zip archive
// ("PK") is opened as the project file itself; any other input becomes the one entry of
// an archive, so that the document parser, the schema and the project reader are reached
// as well as the archive reader. A file that cannot be opened must end in the program's
// message or in a DREV error, never in a crash, a hang or a sanitizer report; and neither
// may name a routine or option of the XML library, nor hold a text of the zip library (the
// message is the user's).
#include <unistd.h>
#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "drev/base/error.h"
#include "drev/base/host.h"
#include "drev/base/xml.h"
#include "drev/model/model.h"
#include "drev/storage/drev_main.h"
#include "drev/storage/globals.h"
#include "drev/storage/storage_state.h"
#include "drev/storage/units.h"
#include "drev/test/library_words.h"
#include "drev/test/startup_lists.h"
#include "drev/test/zip_library_words.h"

namespace {

using namespace drev;
using namespace drev::storage;

// The input of the run: a message may quote it, whatever words it holds.
std::string input;

// A message that names the XML library's own routines, options or terms, or holds a text
// of the zip library (not as the input holds them): a fault found.
void checkWords(const std::string& text) {
    const std::string word = drev::test::LibraryWordIn(text, input);
    const std::string zipWord = drev::test::ZipLibraryWordIn(text, input);
    if (word.empty() && zipWord.empty()) return;
    std::fprintf(stderr, "project_file_fuzz: a message holds the %s library's words (\"%s\"):\n%s\n",
                 word.empty() ? "zip" : "XML", (word.empty() ? zipWord : word).c_str(), text.c_str());
    std::abort();
}

class SilentHost : public UserHost {
public:
    bool askYesNo(const std::string& text) override {
        checkWords(text);
        return false;
    }
    void notify(const std::string& text) override { checkWords(text); }
};

SilentHost silentHost;
std::filesystem::path projectFile;

void writeFile(const std::string& bytes) {
    std::ofstream out(projectFile, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The bytes as the only entry "DREVfile.xml" of a new archive, stored uncompressed.
void writeAsEntry(const std::uint8_t* data, std::size_t size) {
    int error = 0;
    zip_t* archive = zip_open(projectFile.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) return;
    zip_source_t* source = zip_source_buffer(archive, data, size, 0);
    zip_int64_t index = source ? zip_file_add(archive, "DREVfile.xml", source, ZIP_FL_OVERWRITE) : -1;
    if (index < 0) {
        if (source) zip_source_free(source);
        zip_discard(archive);
        return;
    }
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    if (zip_close(archive) != 0) zip_discard(archive);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::filesystem::path source(DREV_SOURCE_DIR);
    // The shipped schemas; the configuration of the project file tests.
    storage::state().DataFolder = source / "data/schemas";
    storage::testing::loadStartupLists(storage::testing::projectConfigFixture());
    storage::state().Host = &silentHost;
    projectFile = std::filesystem::temp_directory_path() /
                  ("drev_project_fuzz_" + std::to_string(::getpid()) + ".drev");
    // The file goes with the process, whichever way libFuzzer ends it normally.
    std::atexit([] { std::error_code ignored; std::filesystem::remove(projectFile, ignored); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    input.assign(reinterpret_cast<const char*>(data), size);
    if (size >= 2 && data[0] == 'P' && data[1] == 'K') writeFile(std::string(reinterpret_cast<const char*>(data), size));
    else writeAsEntry(data, size);
    storage::state().ProjectFile = projectFile.string();
    // A water type that a read adds stays listed; keep the list from growing run by run.
    const std::int32_t waterTypes = storage::state().WaterTypeList->Count();
    try {
        cDREVMain().GetProject();
    } catch (const Error& e) {
        // The reader's own failure: a DREV error reaches the open command, which shows it.
        checkWords(e.Description);
    }
    for (std::int32_t k = storage::state().WaterTypeList->Count(); k > waterTypes; --k) storage::state().WaterTypeList->Remove(k);
    storage::state().ProjDoc.reset();
    return 0;
}
