#pragma once
// The property every project file holds, whatever program or hand wrote it: File > Open
// refuses it in the user's words, or keeps it, and then
//   (a) looking through every case and tab and File > Save write nothing: the saved
//       document is the opened one but for what the open and showing a case are made to
//       derive (round_trip::exceptions(), derived_on_showing.h), looking shows no message
//       but the open's notices, the save writes the file, and the archive's other entries
//       follow its document "DREVfile.xml" as they came;
//   (b) the saved file opens again, and a second look and save write the same document,
//       every number to the last bit;
//   (c) the calculate command of the first case, in the file's entry mode and in the other
//       one (ion by ion, a total of solutes), calculates or refuses naming the field, and
//       what it calculates is what the form shows: the report's pass feed and permeate
//       flows, pass and stage recycles and blend are the Configuration tab's (a recycle or
//       blend the tab shows switched off is none in the report; the permeate of a pass
//       whose feed pump the run told it missed its set point is the pump's), no flow of the report is
//       negative, a refusal does not ask for what the tab shows already, nor about a pass
//       recycle the tab shows switched off, and a refusal in one entry mode that the other
//       calculates is about what that mode enters;
//   (d) no message holds an internal error text or other words than the user's
//       (error_texts.h);
//   (e) what the program writes of it after its own edit (a pass added with the pass
//       count's arrow, or taken away) opens again.
// Each problem is a line that begins with its part ("(a) …"). Held by a test in CI over a
// fixed seed of the generator (app/rules/tests/main_window_project_property_test.cpp) and
// by a fuzz target over its bytes (fuzz/project_property_fuzz.cpp).
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "drev/report/report.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/form/feed_controls.h"
#include "drev/test/archive_entries.h"
#include "drev/test/error_texts.h"
#include "drev/test/library_words.h"
#include "drev/test/project_generator.h"
#include "drev/test/project_round_trip.h"
#include "drev/test/replaced_files.h"
#include "drev/test/run_notices.h"

namespace drev::rules::testing::property {

namespace fs = std::filesystem;
namespace cfg = form::configuration_tab;

struct Verdict {
    bool refused = false;
    std::string refusal;
    std::vector<std::string> problems;   // "(a) …", "(b) …", …
    std::vector<std::string> runs;       // what each calculation did: "ion by ion: calculated"
};

inline std::string describe(const Verdict& verdict) {
    std::string text;
    for (const std::string& problem : verdict.problems) text += "\n  " + problem;
    return text;
}

// The notices the open gives of a project it keeps: none of them is a fault of the file.
inline bool openNotice(const std::string& text) {
    return text == "The project holds no case: it opens with the case of a new project." ||
           text.find("the configuration data do not describe") != std::string::npos;
}

// A number as a field shows it ("1,234.50", "None" for nothing); none for a text that is no
// number.
inline std::optional<double> shownNumber(std::string text) {
    std::erase(text, ',');
    if (trim(text) == "None") return 0.0;
    return drev::test::fileNumber(trim(text));
}

// Two flows, one as a field shows it (two decimals) and one as the report holds it.
inline bool sameFlow(double shown, double reported) {
    return std::fabs(shown - reported) <= 0.0051 + 2e-3 * std::fabs(reported);
}

// What the "Configuration" tab shows of a case's flows, recycles and blending.
struct ShownPass {
    std::optional<double> feed, permeate;   // none: the field is not shown (the run finds it)
    bool passRecycle = false;               // "Pass 2 Conc. to Pass 1 Feed" ticked (pass 1)
    double passRecycleFlow = 0;
    bool stageRecycle = false;
    std::vector<double> stageRecycleFlows;   // by stage; 0 where none is shown
};
struct ShownCase {
    std::vector<ShownPass> passes;
    bool blend = false;
    double blendFlow = 0;
};

// What the report of the run holds of the same.
struct ReportedPass {
    double feed = 0, permeate = 0;
    std::optional<double> passRecycle;   // the recycled branch of pass 2's concentrate
    std::vector<double> stageRecycleFlows;
    std::optional<double> blend;
    std::vector<std::string> negativeFlows;
};

class ProjectPropertyTest : public round_trip::ProjectRoundTripTest {
public:
    // The property of one file; `calculate`: part (c) too. An error that leaves the
    // program's own handlers (it would end the program) breaks it where it left them.
    Verdict hold(const fs::path& file, bool calculate = true) {
        Verdict verdict;
        step_ = "File > Open, a look and File > Save";
        try {
            holdSteps(file, calculate, verdict);
        } catch (const std::exception& e) {
            verdict.problems.push_back("(x) " + step_ + ": an error left the program's handlers: " + e.what());
        }
        return verdict;
    }

protected:
    void holdSteps(const fs::path& file, bool calculate, Verdict& verdict) {
        const std::vector<drev::test::ArchiveEntry> received = drev::test::ArchiveEntries(file);
        const std::string receivedBytes = drev::test::fileBytes(file);

        // (a) open, look through, save
        const round_trip::Outcome opened = openAndSave(file);
        const std::vector<MessageRequest> shownAtOpen = prompts.messages;
        for (const MessageRequest& message : shownAtOpen)
            wordsOf(message, "(d) File > Open, a look and File > Save", verdict, file);
        if (opened.refused) {
            verdict.refused = true;
            verdict.refusal = opened.refusal;
            refusalOfTheOpen(opened.refusal, verdict);
            for (const std::string& problem : opened.problems) verdict.problems.push_back("(o) " + problem);
            return;
        }
        for (const std::string& problem : opened.problems) verdict.problems.push_back("(a) " + problem);
        if (drev::test::fileBytes(file) == receivedBytes) {
            std::string told;
            for (const MessageRequest& message : shownAtOpen) told += "\n    " + message.text;
            verdict.problems.push_back("(a) File > Save did not write the file the open kept:" + told);
            return;
        }
        keptEntries(received, file, verdict);

        // (b) opened again, looked through and saved: the same document.
        step_ = "the second open, look and save";
        const fs::path second = folder.path() / "second.drev";
        fs::copy_file(file, second, fs::copy_options::overwrite_existing);
        const round_trip::Outcome again = openAndSave(second);
        for (const MessageRequest& message : prompts.messages) wordsOf(message, "(d) the second open and save", verdict, second);
        if (again.refused) {
            verdict.problems.push_back("(b) the saved file is refused: " + again.refusal);
            return;
        }
        {
            const xml::Document first = round_trip::documentOf(file), again = round_trip::documentOf(second);
            // The same document: every number to the last bit, nothing excepted.
            round_trip::Comparison comparison(types_, again, round_trip::rereadExceptions(), 0.0);
            comparison.rows(first.selectSingleNode("/dataroot/tblDREVProject"),
                            again.selectSingleNode("/dataroot/tblDREVProject"), "tblDREVProject", xml::Node());
            for (const std::string& difference : comparison.unexplained)
                verdict.problems.push_back("(b) a second save writes " + difference);
        }

        // (e) the program's own edit of the pass count, saved and opened again.
        step_ = "a change of the pass count";
        passCountEdited(second, verdict);

        // (c) the calculate command in both entry modes.
        step_ = "the calculate command";
        if (calculate) calculations(second, verdict);
        return;
    }

    // Opens the file with File > Open; while the entry form shows its project, `action`.
    // The messages shown are the prompts' afterwards; false when the open refused it.
    bool openShowing(const fs::path& file, std::function<void(form::frmEntry&)> action) {
        prompts.messages.clear();
        rules::state().ProjChanged = false;
        opening_ = file;
        whileShown = std::move(action);
        prompts.answerText(file.string());
        window->mnuFileOpen_Click();
        whileShown = nullptr;
        opening_.clear();
        for (const MessageRequest& message : prompts.messages)
            if (round_trip::refusesTheFile(message.text)) return false;
        return true;
    }

    // A message in the user's words: the file's path it quotes and the element names that
    // the open's refusals give in parentheses after a field's words ("the solute
    // (Solute_ID)") aside.
    void wordsOf(const MessageRequest& message, const std::string& when, Verdict& verdict, const fs::path& file) const {
        std::string text = message.text;
        for (std::size_t at = text.find(file.string()); at != std::string::npos; at = text.find(file.string(), at))
            text.replace(at, file.string().size(), "FILE");
        static const std::regex elementName(R"(\([A-Za-z]+_[A-Za-z_]+\))");
        text = std::regex_replace(text, elementName, "(ELEMENT)");
        // The open's refusal quotes the file's own values as they stand in it.
        if (round_trip::refusesTheFile(message.text)) text = std::regex_replace(text, std::regex(R"("[^"\n]*")"), "\"VALUE\"");
        std::string problem = drev::test::NotInUserWords(text, message.title.empty() ? "DREV" : message.title);
        if (const std::string word = drev::test::LibraryWordIn(message.text); problem.empty() && !word.empty())
            problem = "it holds a word of the XML library (\"" + word + "\")";
        if (!problem.empty()) verdict.problems.push_back(when + ": " + problem + ": " + message.text);
    }

    // A refusal opens with the file and what it is, in the user's words.
    static void refusalOfTheOpen(const std::string& refusal, Verdict& verdict) {
        const std::size_t opening = refusal.find("\r\n\r\n");
        const std::string reason = opening == std::string::npos ? std::string() : refusal.substr(opening + 4);
        // The archive's faults are told as what the file is ("The file … is not a readable
        // DREV archive: …", "… is too large to open: …") or that it does not exist.
        const bool told = reason.rfind(round_trip::kDamaged, 0) == 0 || reason.rfind(round_trip::kNotHeld, 0) == 0 ||
                          reason.rfind("The file ", 0) == 0 || reason.rfind("File not found", 0) == 0;
        if (!told) verdict.problems.push_back("(o) the refusal does not say what the file is: " + refusal);
    }

    // The archive's entries beside the document, after it as they came.
    static void keptEntries(const std::vector<drev::test::ArchiveEntry>& received, const fs::path& saved, Verdict& verdict) {
        std::vector<drev::test::ArchiveEntry> expected;
        for (const auto& entry : received)
            if (received.size() > 1 && entry.name != storage::ZipFile::EntryName) expected.push_back(entry);
        auto written = drev::test::ArchiveEntries(saved);
        if (written.empty() || written.front().name != storage::ZipFile::EntryName) {
            verdict.problems.push_back("(a) the saved archive does not begin with its document \"DREVfile.xml\"");
            return;
        }
        written.erase(written.begin());
        if (written != expected) {
            std::string names;
            for (const auto& entry : expected) names += " " + entry.name;
            names += " ->";
            for (const auto& entry : written) names += " " + entry.name;
            verdict.problems.push_back("(a) the save does not keep the archive's other entries as they came:" + names);
        }
    }

    // (e) A pass added with the pass count's up arrow (one pass), or taken away with the
    // down arrow (two), on the first case; saved under another name and opened again.
    void passCountEdited(const fs::path& file, Verdict& verdict) {
        const fs::path edited = folder.path() / "edited.drev";
        std::error_code ignored;
        fs::remove(edited, ignored);
        bool saved = false;
        const bool opened = openShowing(file, [&](form::frmEntry& form) {
            form.state.userSetValue({"SSTab1", -1}, form::TabConfiguration);
            if (form.state.at(cfg::PassList).items.empty()) return;
            form.state.userSelected(cfg::PassList, 0);
            const auto passes = shownNumber(form.state.text(cfg::PassCount)).value_or(0);
            const auto arrows = form.state.at(cfg::PassCountArrows);
            if (!arrows.visible || !arrows.enabled) return;
            // The up arrow of one pass, the down arrow of two.
            form.system().PassCountStep(passes < 2 ? 1 : -1);
            const std::string previous = storage::state().ProjectFile;
            storage::state().ProjectFile = edited.string();
            saved = window->SaveCurrentProject(form.CurrentProject);
            storage::state().ProjectFile = previous;
        });
        if (!opened || !saved) return;
        if (!openShowing(edited, [](form::frmEntry&) {}))
            verdict.problems.push_back("(e) the file the program saved after a change of the pass count is refused: " +
                                       prompts.messages.back().text);
    }

    // ---- (c)

    ShownCase shownCase(form::frmEntry& form) {
        ShownCase shown;
        auto& state = form.state;
        state.userSetValue({"SSTab1", -1}, form::TabConfiguration);
        const int passes = static_cast<int>(state.at(cfg::PassList).items.size());
        for (int p = 0; p < passes; ++p) {
            state.userSelected(cfg::PassList, p);
            ShownPass pass;
            const auto flow = [&](const form::NamedControl& field) -> std::optional<double> {
                const auto& control = state.at(field);
                if (!control.visible) return std::nullopt;
                return shownNumber(control.text);
            };
            pass.feed = flow(cfg::FeedFlow);
            pass.permeate = flow(cfg::PermeateFlow);
            const auto& passBox = state.at(cfg::PassRecycleBox);
            pass.passRecycle = passBox.visible && passBox.value == 1;
            if (pass.passRecycle) pass.passRecycleFlow = flow(cfg::PassRecycle).value_or(0);
            const auto& stageBox = state.at(cfg::StageRecycleBox);
            pass.stageRecycle = stageBox.visible && stageBox.value == 1;
            const int stages = static_cast<int>(state.at(cfg::StageList).items.size());
            for (int s = 0; s < stages; ++s) {
                state.userSelected(cfg::StageList, s);
                pass.stageRecycleFlows.push_back(pass.stageRecycle ? flow(cfg::StageRecycleFlow).value_or(0) : 0);
            }
            if (stages > 0) state.userSelected(cfg::StageList, 0);
            shown.passes.push_back(pass);
            // Blending is the last pass's.
            const auto& blend = state.at(form::ControlId{"chkBlendingPermeate", -1});
            if (p + 1 == passes) {
                shown.blend = blend.visible && blend.value == 1;
                if (shown.blend) shown.blendFlow = shownNumber(state.text(cfg::BlendFlow)).value_or(0);
            }
        }
        if (passes > 0) state.userSelected(cfg::PassList, 0);
        return shown;
    }

    static double flowOf(const xml::Node& element) {
        return element ? drev::test::fileNumber(element.attribute("Flow")).value_or(0.0) : 0.0;
    }

    static std::vector<ReportedPass> reported(const xml::Document& results) {
        std::vector<ReportedPass> passes;
        for (const xml::Node& pass : results.selectNodes("/DREVresult/Pass")) {
            ReportedPass r;
            const xml::Node streams = pass.firstChildElement("PassStreams");
            const auto stream = [&](const char* first, const char* other) {
                xml::Node found = streams ? streams.firstChildElement(first) : xml::Node();
                return found ? found : (streams ? streams.firstChildElement(other) : xml::Node());
            };
            // The pass's feed: the raw feed (pass 1's permeate for pass 2) with the pass
            // recycle and less the blend, where the flow network joins them.
            const xml::Node feed = stream("Stream2", "Stream2A");
            r.feed = flowOf(feed ? feed : streams.firstChildElement("RawFeed"));
            r.permeate = flowOf(streams.firstChildElement("Permeate"));
            if (const xml::Node recycle = streams.firstChildElement("StreamR")) r.passRecycle = flowOf(recycle);
            if (const xml::Node blend = streams.firstChildElement("StreamB")) r.blend = flowOf(blend);
            for (const xml::Node& stage : pass.selectNodes("StageSummary/Stage"))
                r.stageRecycleFlows.push_back(
                    drev::test::fileNumber(stage.firstChildElement("RecircFlow").attribute("Value")).value_or(0.0));
            for (const xml::Node& any : streams.childElements())
                if (flowOf(any) < 0) r.negativeFlows.push_back(any.name() + " " + any.attribute("Flow"));
            passes.push_back(r);
        }
        return passes;
    }

    // The passes whose feed pump a run told it could not bring to its set point ("Pass 1: the
    // feed pump cannot bring the permeate flow …"): their report gives what the pump gave.
    static std::set<std::size_t> passesMissingTheirSetPoint(const std::vector<MessageRequest>& told) {
        std::set<std::size_t> passes;
        for (const MessageRequest& message : told)
            if (const std::optional<int> pass = drev::test::passMissingItsSetPoint(message.text))
                passes.insert(static_cast<std::size_t>(*pass));
        return passes;
    }

    // What a run calculated against what the tab showed before it; `missed`: passes whose
    // set point the run told it missed (their permeate is what the pump gives).
    static void compare(const ShownCase& shown, const std::vector<ReportedPass>& report, const std::string& mode,
                        Verdict& verdict, const std::set<std::size_t>& missed = {}) {
        const auto problem = [&](const std::string& text) { verdict.problems.push_back("(c) " + mode + ": " + text); };
        if (report.size() != shown.passes.size()) {
            problem("the report has " + std::to_string(report.size()) + " passes, the tab " +
                    std::to_string(shown.passes.size()));
            return;
        }
        const auto number = [](double value) {
            char text[32];
            std::snprintf(text, sizeof text, "%.6g", value);
            return std::string(text);
        };
        // The pass recycle returns pass 2's concentrate: its branch stands in pass 2's streams.
        const bool recycleShown = !shown.passes.empty() && shown.passes.front().passRecycle &&
                                  shown.passes.front().passRecycleFlow > 0;
        const std::optional<double> recycleReported = report.size() > 1 ? report[1].passRecycle : std::nullopt;
        if (recycleShown != recycleReported.has_value())
            problem(recycleShown ? "the tab shows a pass recycle of " + number(shown.passes.front().passRecycleFlow) +
                                       ", the report none"
                                 : "the report recycles " + number(recycleReported.value_or(0)) +
                                       " of pass 2's concentrate, which the tab shows switched off");
        else if (recycleShown && !sameFlow(shown.passes.front().passRecycleFlow, *recycleReported))
            problem("pass recycle " + number(shown.passes.front().passRecycleFlow) + " on the tab, " +
                    number(*recycleReported) + " in the report");
        for (std::size_t p = 0; p < report.size(); ++p) {
            const ShownPass& tab = shown.passes[p];
            const ReportedPass& r = report[p];
            const std::string pass = "pass " + std::to_string(p + 1) + ": ";
            const bool atSetPoint = !missed.count(p + 1);
            if (tab.feed && !sameFlow(*tab.feed, r.feed))
                problem(pass + "feed flow " + number(*tab.feed) + " on the tab, " + number(r.feed) + " in the report");
            if (atSetPoint && tab.permeate && !sameFlow(*tab.permeate, r.permeate))
                problem(pass + "permeate flow " + number(*tab.permeate) + " on the tab, " + number(r.permeate) +
                        " in the report");
            for (std::size_t s = 0; s < r.stageRecycleFlows.size() && s < tab.stageRecycleFlows.size(); ++s)
                if (!sameFlow(tab.stageRecycleFlows[s], r.stageRecycleFlows[s]))
                    problem(pass + "stage " + std::to_string(s + 1) + " recycles " + number(r.stageRecycleFlows[s]) +
                            " in the report, " + number(tab.stageRecycleFlows[s]) + " on the tab" +
                            (tab.stageRecycle ? "" : " (its recycle switched off)"));
            for (const std::string& negative : r.negativeFlows) problem(pass + "a negative flow in the report: " + negative);
        }
        const std::optional<double> blend = report.empty() ? std::nullopt : report.back().blend;
        const bool blendShown = shown.blend && shown.blendFlow > 0;
        if (blendShown != blend.has_value())
            problem(blendShown ? "the tab blends " + number(shown.blendFlow) + ", the report nothing"
                               : "the report blends " + number(blend.value_or(0)) + ", which the tab shows switched off");
        else if (blendShown && !sameFlow(shown.blendFlow, *blend))
            problem("blend " + number(shown.blendFlow) + " on the tab, " + number(*blend) + " in the report");
    }

    // A refusal of the run against what the tab shows.
    static void refusal(const std::string& text, const ShownCase& shown, const std::string& mode, Verdict& verdict) {
        const auto problem = [&](const std::string& what) {
            verdict.problems.push_back("(c) " + mode + ": " + what + ": " + text);
        };
        // A place and a quantity (a case, pass, stage or feed, a field in quotes, what to
        // enter) or the solute the water's balance asks for.
        static const std::regex named(R"((\b[Cc]ase [0-9]|\b[Pp]ass [0-9]|\b[Ss]tage [0-9]|\bfeed\b|"|^Enter |\([A-Z][a-z]?[0-9]*\)))");
        if (!std::regex_search(text, named)) problem("the refusal names no case, no field and no solute");
        // It asks for a flow above 0 that the tab shows above 0.
        static const std::regex aboveZero(R"re(enter (?:its|a|the) "([^"]+)" above 0)re");
        std::smatch asked;
        if (std::regex_search(text, asked, aboveZero) && asked[1] == "Recycle Flow") {
            for (const ShownPass& pass : shown.passes)
                for (double flow : pass.stageRecycleFlows)
                    if (pass.stageRecycle && flow > 0) {
                        problem("it asks for a \"Recycle Flow\" above 0, and the tab shows one of " + std::to_string(flow));
                        return;
                    }
        }
        // It refuses a pass recycle that the tab shows switched off.
        const bool recycleShown = !shown.passes.empty() && shown.passes.front().passRecycle;
        // (The pass recycle's words: "The recycle of pass 1 …", never a stage recycle's.)
        static const std::regex passRecycle(R"((^|[.:]\s+)The recycle of pass [0-9]+\b|\bpass recycle\b)");
        if (!recycleShown && std::regex_search(text, passRecycle))
            problem("it refuses a pass recycle that the tab shows switched off");
    }

    // Whether a refusal concerns what only its entry mode enters (the ions, the total).
    static bool ofTheEntryMode(const std::string& text) {
        for (const char* word : {"concentration", "TDS", "ion", "analysis", "balance", "solute", "charge"})
            if (text.find(word) != std::string::npos) return true;
        return false;
    }

    // The first case calculated with the Configuration tab's calculate button, in the
    // file's entry mode and, opened again, in the other one.
    void calculations(const fs::path& file, Verdict& verdict) {
        struct Run {
            bool opened = false, shown = false, calculated = false;
            std::string mode, refusal;
        };
        std::vector<Run> runs;
        for (const bool switchMode : {false, true}) {
            Run run;
            std::size_t before = 0;
            ShownCase shown;
            run.opened = openShowing(file, [&](form::frmEntry& form) {
                auto& state = form.state;
                if (switchMode) {
                    state.userSetValue({"SSTab1", -1}, form::TabFeed);
                    const auto& box = state.at(form::feed_tab::EnterSolutesBox);
                    if (!box.visible || !box.enabled) return;
                    state.userSetValue(form::feed_tab::EnterSolutesBox, box.value == 1 ? 0 : 1);
                }
                run.mode = form.currentCase()->EnterIons() ? "ion by ion" : "as a total";
                shown = shownCase(form);
                const auto& button = state.at(cfg::CalculateWithRawFeed);
                const auto& other = state.at(cfg::CalculateWithAdjustedFeed);
                const auto& calculate = button.visible ? cfg::CalculateWithRawFeed : cfg::CalculateWithAdjustedFeed;
                if (!(button.visible || other.visible) || !state.at(calculate).enabled) return;
                run.shown = true;
                before = prompts.messages.size();
                state.userClicked(calculate);
                run.calculated = form.CalcDone;
                if (run.calculated) {
                    xml::Document results;
                    report::Report().GenResults(form.CurrentProject, rules::state().CurCase, "", results);
                    const std::vector<MessageRequest> told(prompts.messages.begin() + static_cast<std::ptrdiff_t>(before),
                                                           prompts.messages.end());
                    compare(shown, reported(results), run.mode, verdict, passesMissingTheirSetPoint(told));
                }
            });
            for (std::size_t k = 0; k < prompts.messages.size(); ++k) {
                wordsOf(prompts.messages[k], "(d) " + run.mode + ", a calculation", verdict, file);
                if (!run.calculated && run.shown && k >= before && prompts.messages[k].buttons == MsgButtons::OK) {
                    run.refusal += (run.refusal.empty() ? "" : "\n") + prompts.messages[k].text;
                    refusal(prompts.messages[k].text, shown, run.mode, verdict);
                }
            }
            verdict.runs.push_back(run.mode + ": " +
                                   (!run.opened ? "refused at open"
                                    : !run.shown ? "no calculate button"
                                    : run.calculated ? "calculated"
                                                     : "refused: " + run.refusal.substr(0, 160)));
            runs.push_back(run);
        }
        // The same design calculated in one entry mode and refused in the other for what
        // both enter.
        if (runs.size() == 2 && runs[0].shown && runs[1].shown && runs[0].calculated != runs[1].calculated) {
            const Run& refused = runs[0].calculated ? runs[1] : runs[0];
            const Run& calculated = runs[0].calculated ? runs[0] : runs[1];
            if (!ofTheEntryMode(refused.refusal))
                verdict.problems.push_back("(c) calculated " + calculated.mode + ", refused " + refused.mode +
                                           " for what both enter: " + refused.refusal);
        }
    }

    std::string step_;   // the step of the property under way
};

}  // namespace drev::rules::testing::property
