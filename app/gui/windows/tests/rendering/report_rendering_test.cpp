// The reports as the user sees them and prints them, next to a web browser: the program
// starts on a sample project, the user calculates it from the entry form's Calculation
// menu, the main window opens the two reports, and File > Print Results writes each to a
// PDF file. Headless Chromium shows and prints the same report files. Both printouts must
// hold every word of the report once and whole (no word broken, no column cut off, no two
// numbers run together), keep the analyses' row labels on one line, keep no heading at the
// foot of a page, and keep their page counts on A4. With DREV_SCREENSHOT_DIR set, the
// pictures of the documentation (the program's window and printout beside Chromium's) are
// written there.
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QProcess>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "drev/test/windows_test_support.h"
#include "drev/test/report_pages.h"
#include "drev/rules/main_window/startup.h"
#include "drev/pages/entry_form_dialog.h"
#include "drev/rules/form/scaling_controls.h"
#include "drev/ui/form_binder.h"
#include "drev/gui/windows/entry_form_host.h"
#include "drev/gui/windows/main_window.h"
#include "drev/gui/windows/printers.h"
#include "drev/gui/windows/qt_program_windows.h"
#include "drev/gui/windows/report_window.h"
#include "drev/base/xml.h"
#include "drev/report/report.h"

namespace drev::gui::testing {
namespace {

using rules::main_window::ReportKind;

// ------------------------------------------------------------------ tools

void settleFor(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The picture of a widget once its drawing has come to rest: two grabs 250 ms apart are the
// same (the web view draws in steps, later on a busy machine); the last grab when it does
// not rest within `milliseconds`.
QImage restingPicture(QWidget& widget, const QRect& part, int milliseconds = 30000) {
    QElapsedTimer clock;
    clock.start();
    QImage last = widget.grab().toImage().copy(part);
    while (clock.elapsed() < milliseconds) {
        settleFor(250);
        QImage next = widget.grab().toImage().copy(part);
        if (next == last) return next;
        last = std::move(next);
    }
    return last;
}

QString screenshotFolder() {
    const char* folder = std::getenv("DREV_SCREENSHOT_DIR");
    return folder ? QString::fromLocal8Bit(folder) : QString();
}

// A program's standard output; the test fails when it cannot run.
QString run(const QString& program, const QStringList& arguments, int milliseconds = 600000) {
    QProcess process;
    process.start(program, arguments);
    const bool finished = process.waitForFinished(milliseconds);
    EXPECT_TRUE(finished && process.exitCode() == 0)
        << program.toStdString() << " " << arguments.join(' ').toStdString() << ": "
        << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A word of a printed page and where it stands, in points from the page's top left.
struct Word {
    QString text;
    double left, top, right, bottom;
};
struct Page {
    double width = 0, height = 0;
    std::vector<Word> words;
};

QString unescaped(QString text) {
    return text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&apos;", "'").replace("&amp;", "&");
}

// The pages of a PDF file as poppler reads their words.
std::vector<Page> pagesOf(const QString& pdf) {
    const QString boxes = run("pdftotext", {"-bbox", pdf, "-"});
    std::vector<Page> pages;
    static const QRegularExpression tag(
        R"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    for (auto match = tag.globalMatch(boxes); match.hasNext();) {
        const QRegularExpressionMatch m = match.next();
        if (!m.captured(1).isEmpty()) {
            pages.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), {}});
        } else if (!pages.empty()) {
            pages.back().words.push_back({unescaped(m.captured(7)), m.captured(3).toDouble(), m.captured(4).toDouble(),
                                          m.captured(5).toDouble(), m.captured(6).toDouble()});
        }
    }
    return pages;
}

// The lines of a page, top to bottom, each its words left to right: words whose vertical
// middles lie within 2 pt.
std::vector<std::vector<Word>> linesOf(const Page& page) {
    std::vector<Word> words = page.words;
    std::sort(words.begin(), words.end(), [](const Word& a, const Word& b) { return a.top + a.bottom < b.top + b.bottom; });
    std::vector<std::vector<Word>> lines;
    for (const Word& w : words) {
        const double middle = (w.top + w.bottom) / 2;
        if (lines.empty() || std::abs((lines.back().front().top + lines.back().front().bottom) / 2 - middle) > 2)
            lines.emplace_back();
        lines.back().push_back(w);
    }
    for (auto& line : lines) std::sort(line.begin(), line.end(), [](const Word& a, const Word& b) { return a.left < b.left; });
    return lines;
}

QString lineText(const std::vector<Word>& line) {
    QStringList words;
    for (const Word& w : line) words << w.text;
    return words.join(' ');
}

std::map<QString, int> countWords(const QStringList& words) {
    std::map<QString, int> counts;
    for (const QString& w : words) ++counts[w];
    return counts;
}

// The words of one multiset missing from the other, with how many are missing.
QString missing(const std::map<QString, int>& from, const std::map<QString, int>& in) {
    QStringList lost;
    for (const auto& [word, count] : from) {
        const auto found = in.find(word);
        const int have = found == in.end() ? 0 : found->second;
        if (have < count) lost << QString("%1 ×%2").arg(word).arg(count - have);
    }
    return lost.join(", ");
}

// The headings of a report page: its section titles, table titles and captions.
QStringList headingsOf(const QString& htmlFile) {
    QFile file(htmlFile);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    QStringList headings;
    static const QRegularExpression heading(R"(<(h[1-3]|caption)\b[^>]*>(.*?)</\1>)",
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tags("<[^>]*>");
    for (auto match = heading.globalMatch(html); match.hasNext();)
        headings << unescaped(match.next().captured(2).remove(tags).simplified());
    return headings;
}

// The words of a text, each also split after its hyphens: a browser may end a line after
// a hyphen ("BW8-" and "4000"), which breaks no word.
QStringList wordsOf(const QString& text) {
    static const QRegularExpression afterHyphen("(?<=\\w-)(?=\\w)");
    QStringList words;
    for (const QString& word : text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
        words << word.split(afterHyphen, Qt::SkipEmptyParts);
    return words;
}

// Row labels of the analyses that a narrow column would break: each stays on its line
// whatever the number of columns beside it.
const char* const kRowLabels[] = {"Bicarbonate, HCO3", "Carbon dioxide, CO2"};

// Checks of one printout against the words of its report as the browser shows them.
void expectSoundPrintout(const QString& pdf, const QStringList& shownWords, const QStringList& headings, int pageCount,
                         const std::string& label) {
    SCOPED_TRACE(label);
    const std::vector<Page> pages = pagesOf(pdf);
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(static_cast<int>(pages.size()), pageCount);

    // Every word of the report once and whole: a column cut off loses its words, a word
    // broken inside gives pieces, two values run together give a word of neither.
    QStringList printed;
    for (const Page& page : pages)
        for (const Word& w : page.words) printed << wordsOf(w.text);
    const auto shown = countWords(shownWords), onPaper = countWords(printed);
    EXPECT_TRUE(shown == onPaper) << "not printed: " << missing(shown, onPaper).toStdString()
                                  << "\nprinted but not shown: " << missing(onPaper, shown).toStdString();

    for (std::size_t p = 0; p < pages.size(); ++p) {
        const Page& page = pages[p];
        const auto lines = linesOf(page);
        for (const auto& line : lines) {
            for (std::size_t k = 1; k < line.size(); ++k)
                EXPECT_GE(line[k].left - line[k - 1].right, 1.0)
                    << "page " << p + 1 << ": \"" << line[k - 1].text.toStdString() << "\" runs into \""
                    << line[k].text.toStdString() << "\"";
            EXPECT_LE(line.back().right, page.width) << "page " << p + 1 << ": " << lineText(line).toStdString();
        }
        for (const auto& line : lines) {
            const QString text = lineText(line);
            for (const char* rowLabel : kRowLabels) {
                const QString first = QString(rowLabel).section(' ', 0, 0);
                if (line.front().text == first)
                    EXPECT_TRUE(text.startsWith(rowLabel)) << "page " << p + 1 << ": the label \"" << rowLabel
                                                           << "\" broken: " << text.toStdString();
            }
        }
        // A heading never closes a page that more follows.
        if (p + 1 < pages.size() && !lines.empty()) {
            EXPECT_FALSE(headings.contains(lineText(lines.back())))
                << "page " << p + 1 << " ends with the heading \"" << lineText(lines.back()).toStdString() << "\"";
        }
    }
}


// The first page of a PDF as a picture, 90 dots per inch.
QImage firstPage(const QString& pdf, const QString& stem) {
    run("pdftoppm", {"-f", "1", "-l", "1", "-r", "90", "-png", "-singlefile", pdf, stem});
    return QImage(stem + ".png");
}

// Two pictures side by side with their captions above, on white.
QImage sideBySide(const QImage& left, const QString& leftCaption, const QImage& right, const QString& rightCaption) {
    constexpr int gap = 16, captionHeight = 28;
    QImage canvas(left.width() + gap + right.width(), captionHeight + std::max(left.height(), right.height()),
                  QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    QFont font = painter.font();
    font.setPixelSize(16);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, left.width(), captionHeight), Qt::AlignCenter, leftCaption);
    painter.drawText(QRect(left.width() + gap, 0, right.width(), captionHeight), Qt::AlignCenter, rightCaption);
    painter.drawImage(0, captionHeight, left);
    painter.drawImage(left.width() + gap, captionHeight, right);
    painter.setPen(QColor(160, 160, 160));
    painter.drawRect(0, captionHeight, left.width() - 1, left.height() - 1);
    painter.drawRect(left.width() + gap, captionHeight, right.width() - 1, right.height() - 1);
    return canvas;
}

// How far two pictures of a page differ: the mean difference of their grey levels on a
// grid of 4 × 4 pixel cells, 0 alike, 1 black against white.
double difference(const QImage& a, const QImage& b) {
    const QSize size(std::min(a.width(), b.width()) / 4, std::min(a.height(), b.height()) / 4);
    const QImage x = a.copy(0, 0, size.width() * 4, size.height() * 4).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage y = b.copy(0, 0, size.width() * 4, size.height() * 4).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double sum = 0;
    for (int r = 0; r < size.height(); ++r)
        for (int c = 0; c < size.width(); ++c) sum += std::abs(qGray(x.pixel(c, r)) - qGray(y.pixel(c, r)));
    return sum / (255.0 * size.width() * size.height());
}

// ------------------------------------------------------------------ headless Chromium

// The width of the browser's scroll bar, in pixels.
constexpr int kScrollBarWidth = 15;

class Chromium {
public:
    explicit Chromium(const std::filesystem::path& profile) : profile_(QString::fromStdString(profile.string())) {}

    // The page shown at a window of the given size, and printed to PDF on A4, by one start
    // of the browser (a start costs seconds): the printout is of a copy of the page that asks
    // for A4, since the browser's own paper is Letter; on screen the copy shows as the page.
    QImage showAndPrint(const QString& html, QSize window, const QString& png, const QString& pdf) const {
        run("chromium", common() << "--hide-scrollbars" << "--force-device-scale-factor=1"
                                 << QString("--window-size=%1,%2").arg(window.width()).arg(window.height())
                                 << "--screenshot=" + png << "--no-pdf-header-footer" << "--print-to-pdf=" + pdf
                                 << QUrl::fromLocalFile(onA4(html)).toString());
        return QImage(png);
    }
    // The page printed to PDF on A4.
    void printToPdf(const QString& html, const QString& pdf) const {
        run("chromium", common() << "--no-pdf-header-footer" << "--print-to-pdf=" + pdf << QUrl::fromLocalFile(onA4(html)).toString());
    }

private:
    // A copy of the page beside it that asks for A4 paper.
    static QString onA4(const QString& html) {
        QFile in(html);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        QString page = QString::fromUtf8(in.readAll());
        page.replace("</head>", "<style>@page { size: A4; }</style></head>");
        const QString copy = html + ".a4.html";
        QFile out(copy);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(page.toUtf8());
        return copy;
    }
    QStringList common() const {
        return {"--headless", "--no-sandbox", "--disable-gpu", "--user-data-dir=" + profile_, "--no-first-run"};
    }
    QString profile_;
};

// ------------------------------------------------------------------ the program

struct RenderCase {
    const char* name;             // of the pictures
    const char* sample;           // project file of data/samples
    bool tdsOnly;                 // the user unticks "Specify individual solutes" first
    int detailedPages, overviewPages;   // on A4
};

std::string nameOf(const ::testing::TestParamInfo<RenderCase>& info) { return info.param.name; }

class ReportRendering : public StartedProgramTest, public ::testing::WithParamInterface<RenderCase> {
protected:

    // The program started on the project, the project calculated from the entry form's
    // Calculation > Run as the user picks it, the entry form closed by the calculation.
    void startAndCalculate(const std::filesystem::path& project, bool tdsOnly) {
        knownUser();
        bool calculationAsked = false;
        ModalAnswers answers([&](QWidget& modal) {
            if (auto* form = qobject_cast<gui::EntryFormDialog*>(&modal)) {
                if (calculationAsked) return false;
                calculationAsked = true;
                auto* tabs = form->findChild<QTabWidget*>("SSTab1");
                auto showTab = [tabs](const QString& name) {
                    for (int k = 0; k < tabs->count(); ++k)
                        if (tabs->tabText(k) == name) tabs->setCurrentIndex(k);
                    QCoreApplication::processEvents();
                };
                if (tdsOnly) {
                    showTab("Feed");
                    auto* enterSolutes = form->findChild<QCheckBox*>("ChkEnterSolutes");
                    EXPECT_TRUE(enterSolutes && enterSolutes->isChecked());
                    if (enterSolutes) enterSolutes->click();
                } else {
                    // The scaling of the concentrate, which the calculation's feed is taken from.
                    showTab("Scaling");
                    auto* scale = form->findChild<QPushButton*>(
                        gui::FormBinder::objectNameOf(rules::form::scaling_tab::ScaleCalculationButton));
                    EXPECT_TRUE(scale && scale->isVisible());
                    if (scale) scale->click();
                }
                // The configuration tab offers the calculation once the case is complete.
                showTab("Configuration");
                QAction* calculate = form->findChild<QAction*>("mnuCalRun");
                if (!calculate || !calculate->isEnabled()) {
                    ADD_FAILURE() << "Calculation > Run is not offered";
                    form->done(QDialog::Rejected);
                    return true;
                }
                // Picked once this answer is done, so that the calculation's own windows
                // are answered too.
                QTimer::singleShot(0, calculate, &QAction::trigger);
                return false;
            }
            if (auto* box = qobject_cast<QMessageBox*>(&modal)) {
                ADD_FAILURE() << "unexpected message: " << box->text().toStdString();
                box->buttons().first()->click();
                // The calculation did not end well: the form is closed, the test goes on
                // without reports.
                QTimer::singleShot(0, [this] {
                    if (QDialog* form = entryForm.shownForm()) form->done(QDialog::Rejected);
                });
                return true;
            }
            return false;
        });
        ASSERT_TRUE(start("\"" + project.string() + "\""));
        // The most common laptop screen.
        mainWindow->resize(1366, 768);
        ASSERT_TRUE(calculationAsked);
    }

    ReportWindowWidget* report(ReportKind kind) const {
        QMdiSubWindow* child = windows.reports() ? windows.reports()->subWindow(kind) : nullptr;
        return child ? qobject_cast<ReportWindowWidget*>(child->widget()) : nullptr;
    }

    // File > Print Results on the report window of the kind, made active; the print
    // dialog accepted with A4 paper. The PDF file the program writes.
    QString printed(ReportKind kind) {
        windows.reports()->BringToFront(kind);
        QCoreApplication::processEvents();
        ModalAnswers answers([&](QWidget& modal) {
            auto* dialog = qobject_cast<QPrintDialog*>(&modal);
            if (!dialog) return false;
            dialog->printer()->setPageSize(QPageSize(QPageSize::A4));
            dialog->accept();
            return true;
        });
        const QString before = QString::fromStdString(mainWindow->controller().state.text("Status"));
        mainWindow->controller().state.userClicked({"mnuFilePrint", -1});
        const QString pdf = QDir(QString::fromStdString(files.path().string()))
                                .filePath(QFileInfo(report(kind)->location().toLocalFile()).completeBaseName() + ".pdf");
        EXPECT_TRUE(QFileInfo::exists(pdf)) << pdf.toStdString();
        EXPECT_NE(QString::fromStdString(mainWindow->controller().state.text("Status")), before);
        return pdf;
    }

};

TEST_P(ReportRendering, ShownAndPrintedAsABrowserDoes) {
    const RenderCase& c = GetParam();
    startAndCalculate(projectCopy(std::filesystem::path(DREV_SOURCE_DIR) / "data" / "samples" / c.sample), c.tdsOnly);
    ASSERT_TRUE(report(ReportKind::Detailed));
    ASSERT_TRUE(report(ReportKind::Overview));
    for (ReportKind kind : {ReportKind::Detailed, ReportKind::Overview}) ASSERT_TRUE(report(kind)->waitUntilLoaded());

    const Chromium chromium(files.path() / "chromium");
    const QString folder = QString::fromStdString(files.path().string());
    const QString pictures = screenshotFolder();
    for (ReportKind kind : {ReportKind::Detailed, ReportKind::Overview}) {
        const bool detailed = kind == ReportKind::Detailed;
        const std::string label = std::string(c.name) + (detailed ? " detailed" : " overview");
        SCOPED_TRACE(label);
        ReportWindowWidget& window = *report(kind);
        const QString html = window.location().toLocalFile();

        // The report in its window, filling the main window, beside Chromium's picture of
        // the same file at the size of the window's page.
        QMdiSubWindow* child = windows.reports()->subWindow(kind);
        child->showMaximized();
        windows.reports()->BringToFront(kind);
        settleFor(500);
        QWidget* view = window.findChild<QWidget*>("brwWebBrowser");
        ASSERT_TRUE(view);
        // A page longer than the window has a scroll bar at its right, which Chromium's
        // picture leaves out: the page is laid out in the width beside it.
        // The same layout: the pictures differ by the browsers' text smoothing alone
        // (measured 0.0005 to 0.001; the same picture moved down by 2 pixels differs by 0.026).
        // On a busy machine either browser may still be drawing when its picture is taken
        // (0.02 seen once in fifty): both pictures are taken again, at most twice, before the
        // difference counts.
        constexpr double kSameLayout = 0.005;
        const QString browserPdf = folder + "/chromium_" + QString::number(int(kind)) + ".pdf";
        QImage shown, browser;
        double unlike = 1.0;
        for (int attempt = 0; attempt < 3 && unlike >= kSameLayout; ++attempt) {
            if (attempt > 0) settleFor(2000);
            const int scrollBar = window.contentsSize().height() > view->height() ? kScrollBarWidth : 0;
            shown = restingPicture(*view, QRect(0, 0, view->width() - scrollBar, view->height()));
            browser = chromium.showAndPrint(html, shown.size(), folder + "/chromium_" + QString::number(int(kind)) + ".png",
                                            browserPdf);
            ASSERT_FALSE(browser.isNull());
            unlike = difference(shown, browser);
        }
        EXPECT_LT(unlike, kSameLayout);

        // Printed through the program (and by Chromium, above).
        const QString programPdf = printed(kind);
        EXPECT_NE(run("pdfinfo", {programPdf}).indexOf(QRegularExpression("Page size:.*\\(A4\\)")), -1);

        const QStringList words = wordsOf(window.pageText());
        const QStringList headings = headingsOf(html);
        const int limit = detailed ? c.detailedPages : c.overviewPages;
        expectSoundPrintout(programPdf, words, headings, limit, label + ", printed by the program");
        expectSoundPrintout(browserPdf, words, headings, limit, label + ", printed by Chromium");
        std::printf("%s: %zu pages printed by the program, %zu by Chromium; the windows' pictures differ by %.4f\n",
                    label.c_str(), pagesOf(programPdf).size(), pagesOf(browserPdf).size(), unlike);

        // The pictures of the documentation: the detailed report's.
        if (!pictures.isEmpty() && detailed) {
            const QString stem = pictures + "/report_" + c.name;
            EXPECT_TRUE(sideBySide(mainWindow->grab().toImage(), "DREV", browser, "Chromium").save(stem + "_window.png"));
            EXPECT_TRUE(sideBySide(firstPage(programPdf, folder + "/program_page"), "DREV, printed to PDF",
                                   firstPage(browserPdf, folder + "/chromium_page"), "Chromium, printed to PDF")
                            .save(stem + "_printed.png"));
        }
        child->showNormal();
    }
}

// A plant of 3000 gpm (4,320,000 gpd) in gpd: flows of seven digits and two decimals in
// every column of flows, printed by Chromium. Each figure stays one word of its own, apart
// from its neighbours.
TEST(ReportColumns, SevenDigitFlowsStandApartInPrint) {
    drev::test::qtApp();
    TempFolder folder("gpd");
    xml::Document results;
    xml::Node pass = drev::test::onePassResult(results, "Large plant");
    auto quantity = [](xml::Node parent, const char* name, const char* value, const char* units) {
        xml::Node q = parent.appendElement(name);
        q.setAttribute("Value", value);
        q.setAttribute("Units", units);
        return q;
    };
    xml::Node summary = pass.appendElement("PassSummary");
    for (const char* flow : {"HPPumpFlow", "FeedFlow"}) quantity(summary, flow, "4320000.00", "gpd");
    quantity(summary, "FeedPressure", "210.50", "psig");
    for (const char* flow : {"PermeateFlow", "BlendedPermeateFlow"}) quantity(summary, flow, "3240000.00", "gpd");
    quantity(summary, "SidestreamFlow", "1080000.00", "gpd");
    xml::Node stages = pass.appendElement("StageSummary");
    const char* stageFlows[2][4] = {{"4320000.00", "1879416.00", "2440584.00", "1879416.00"},
                                    {"1879416.00", "1080000.00", "799416.00", "1080000.00"}};
    for (int k = 0; k < 2; ++k) {
        xml::Node stage = stages.appendElement("Stage");
        stage.setAttribute("Name", std::to_string(k + 1));
        stage.setAttribute("Element", "BW8-4000");
        stage.setAttribute("NumberPV", k == 0 ? "24" : "12");
        stage.setAttribute("NumberElements", "6");
        stage.setAttribute("FlowUnit", "gpd");
        stage.setAttribute("TDSUnit", "mg/l");
        stage.setAttribute("PressUnit", "psig");
        for (int e = 1; e <= 6; ++e) {
            xml::Node row = stage.appendElement("Element");
            row.setAttribute("Number", std::to_string(e));
            row.setAttribute("Recovery", "0.11");
            row.setAttribute("PermeateFlow", "1014264.00");
            row.setAttribute("PermeateTDS", "10.75");
            row.setAttribute("FeedFlow", "9180000.00");
            row.setAttribute("FeedTDS", "2015.95");
            row.setAttribute("FeedPressure", "195.20");
        }
        quantity(stage, "FeedFlow", stageFlows[k][0], "gpd");
        quantity(stage, "FeedPressure", "195.20", "psig");
        quantity(stage, "RecircFlow", stageFlows[k][3], "gpd");
        quantity(stage, "ConcFlow", stageFlows[k][1], "gpd");
        quantity(stage, "ConcPress", "169.36", "psig");
        quantity(stage, "PermFlow", stageFlows[k][2], "gpd");
    }
    xml::Node streams = pass.appendElement("PassStreams");
    const char* streamFlows[][3] = {{"RawFeed", "1", "4320000.00"}, {"AdjustedFeed", "3", "4320000.00"},
                                    {"Concentrate", "5", "1080000.00"}, {"Permeate", "7", "3240000.00"}};
    for (const auto& stream : streamFlows) {
        xml::Node node = streams.appendElement(stream[0]);
        node.setAttribute("StreamNumber", stream[1]);
        node.setAttribute("Flow", stream[2]);
        node.setAttribute("Pressure", "195.20");
        node.setAttribute("TDS", "1995.00");
    }
    pass.appendElement("DesignWarnings").appendTextElement("Warning", "-None-");
    pass.appendElement("SolubilityWarnings").appendTextElement("Warning", "-None-");

    const Chromium chromium(folder.path() / "chromium");
    const QString where = QString::fromStdString(folder.path().string());
    for (const char* styleSheet : {"DREVDetailedEN.xslt", "DREVOverviewEN.xslt"}) {
        SCOPED_TRACE(styleSheet);
        const QString html = where + "/" + styleSheet + ".html";
        report::Report(dataFolder()).CreateReport(results, html.toStdString(), "DREV v2.0", styleSheet);
        QFile file(html);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString page = QString::fromUtf8(file.readAll());
        const QString pdf = html + ".pdf";
        chromium.printToPdf(html, pdf);
        QStringList printed;
        // Neighbouring figures stand more than one and a half digits apart (a digit of the
        // tables' 7.5 pt type is 4.2 pt wide), so that no two read as one number
        // ("7 4320000.00"); the stylesheets before gave 5.7 pt.
        static const QRegularExpression number(R"(^-?\d+(\.\d+)?$)");
        for (const Page& p : pagesOf(pdf)) {
            for (const auto& line : linesOf(p))
                for (std::size_t k = 1; k < line.size(); ++k)
                    if (number.match(line[k - 1].text).hasMatch() && number.match(line[k].text).hasMatch()) {
                        EXPECT_GE(line[k].left - line[k - 1].right, 6.5)
                            << "\"" << line[k - 1].text.toStdString() << "\" too close to \"" << line[k].text.toStdString() << "\"";
                    }
            for (const Word& w : p.words) printed << w.text;
        }
        // Every seven-digit figure of the page is printed as a word of its own.
        static const QRegularExpression figure(R"(\b\d{6,7}\.\d\d\b)");
        QStringList figures;
        for (auto match = figure.globalMatch(page); match.hasNext();) figures << match.next().captured();
        ASSERT_FALSE(figures.isEmpty());
        for (const QString& f : figures) EXPECT_EQ(printed.count(f), figures.count(f)) << f.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, ReportRendering,
                         ::testing::Values(RenderCase{"brackish", "brackish_one_pass.drev", false, 2, 1},
                                           RenderCase{"two_pass", "two_pass_blending.drev", false, 3, 1},
                                           RenderCase{"seawater", "seawater.drev", false, 2, 1},
                                           RenderCase{"tds_only", "brackish_one_pass.drev", true, 2, 1}),
                         nameOf);

}  // namespace
}  // namespace drev::gui::testing
