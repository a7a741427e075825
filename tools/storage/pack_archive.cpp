// pack_archive: packs an XML document into one of DREV's archives.
//   pack_archive project <in.xml> <out.drev>     a project file (the base document template.drev)
//   pack_archive config <in.xml> <out.DREVDB>    the configuration archive, its entry encrypted
// The document is validated against its schema ("DREVProjectv2.xsd" or "DREVCFGv2.xsd"),
// which is looked for in the output file's folder, where the build copies the schemas. The
// configuration key is the built-in one unless the environment variable DREV_CONFIG_KEY
// holds another (84 whole numbers 0..255 separated by commas). The archive is read back
// before the tool reports success.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "drev/base/error.h"
#include "drev/base/xml.h"
#include "drev/storage/zip_file.h"

namespace {

int usage() {
    std::cerr << "usage: pack_archive project <in.xml> <out.drev>\n"
                 "       pack_archive config <in.xml> <out.DREVDB>\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return usage();
    const std::string kind = argv[1];
    if (kind != "project" && kind != "config") return usage();
    const std::filesystem::path input = argv[2];
    const std::filesystem::path output = argv[3];
    try {
        using drev::storage::ZipFile;
        const std::filesystem::path folder =
            output.has_parent_path() ? output.parent_path() : std::filesystem::current_path();
        drev::storage::KeyTable key = drev::storage::DefaultConfigKey();
        if (const char* configured = std::getenv("DREV_CONFIG_KEY"); configured && *configured)
            key = drev::storage::KeyTableFromText(configured);
        const ZipFile zip(folder, key);
        const bool project = kind == "project";

        drev::xml::Document document = drev::xml::Document::parseFile(input);
        (project ? zip.projectSchema() : zip.configSchema()).validate(document);
        drev::xml::Document check;
        if (project) {
            zip.SaveProject(document, output);
            zip.LoadProject(check, output);
        } else {
            zip.SaveCFG(document, output);
            zip.LoadCFG(check, output);
        }
    } catch (const drev::xml::ParseError& e) {
        std::cerr << "pack_archive: " << input.string() << ": line " << e.Line << ": " << e.Reason << '\n';
        return 1;
    } catch (const drev::Error& e) {
        std::cerr << "pack_archive: " << e.Description << '\n';
        return 1;
    }
    return 0;
}
