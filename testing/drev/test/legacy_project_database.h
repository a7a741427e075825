#pragma once
// A project database of the previous version, as small as the project list and the
// converter's windows need it: named projects, each with one case of one feed and one pass
// of one stage.
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "drev/test/jet4_writer.h"

namespace drev::test {

// The projects (key, name; a name may be Null), each with one case of one feed and one
// pass of one stage of six elements a vessel; a project whose name ends in "!" has a stage
// without element count (it cannot be converted).
inline void writeProjectDatabase(const std::filesystem::path& file,
                                 const std::vector<std::pair<std::int64_t, JetValue>>& projects) {
    JetTable project{"tblDREVProject", {{"DREV_ID", JetType::Long}, {"Project_name", JetType::Text}}, {}};
    JetTable cases{"tblDREVCases", {{"DREV_ID", JetType::Long}, {"Case_Num", JetType::Long}}, {}};
    JetTable feeds{"tblDREVCaseFeed", {{"DREV_ID", JetType::Long}, {"Case_Num", JetType::Long}, {"Water_ID", JetType::Long}}, {}};
    JetTable conc{"tblDREVCaseFeedConc",
                  {{"DREV_ID", JetType::Long}, {"Case_Num", JetType::Long}, {"Water_ID", JetType::Long}}, {}};
    JetTable passes{"tblDREVSysPasses", {{"DREV_ID", JetType::Long}, {"Case_Num", JetType::Long}, {"Pass_Num", JetType::Long}}, {}};
    JetTable stages{"tblDREVSysStages",
                    {{"DREV_ID", JetType::Long}, {"Case_Num", JetType::Long}, {"Pass_Num", JetType::Long},
                     {"Stage_Num", JetType::Long}, {"Num_Ele_In_PV", JetType::Long}},
                    {}};
    for (const auto& [id, name] : projects) {
        const JetValue key(id), one(std::int64_t{1});
        const bool broken = std::holds_alternative<std::string>(name) && std::get<std::string>(name).back() == '!';
        project.rows.push_back({key, name});
        cases.rows.push_back({key, one});
        feeds.rows.push_back({key, one, one});
        passes.rows.push_back({key, one, one});
        stages.rows.push_back({key, one, one, one, broken ? JetValue{} : JetValue(std::int64_t{6})});
    }
    Jet4Writer::write(file, {project, cases, feeds, conc, passes, stages});
}

// The named projects keyed 1 … n.
inline void writeProjectDatabase(const std::filesystem::path& file, const std::vector<std::string>& names) {
    std::vector<std::pair<std::int64_t, JetValue>> projects;
    for (std::size_t k = 0; k < names.size(); ++k)
        projects.emplace_back(static_cast<std::int64_t>(k + 1), JetValue(names[k]));
    writeProjectDatabase(file, projects);
}

}  // namespace drev::test
