#pragma once
// The main window's widgets: a multiple-document area with the intro window and the
// report windows, the menu bar and image toolbar as QActions named after their menu
// entries and buttons, and the two status fields; bound thinly to MDIDrev.
#include <QIcon>
#include <QMainWindow>
#include <QPointer>

#include <map>
#include <memory>
#include <string>

#include "drev/rules/main_window/main_window_rules.h"

class QLabel;
class QMdiArea;
class QMenu;
class QToolBar;
class QToolButton;

namespace drev::gui {
class FormBinder;
}

namespace drev::gui {

class MainWindow : public QMainWindow, public rules::main_window::MainWindowView {
    Q_OBJECT
public:
    // The window's design size, pixels.
    static constexpr int kDesignWidth = 1000;
    static constexpr int kDesignHeight = 680;

    MainWindow(rules::main_window::EntryFormHost& entryForm, rules::main_window::ProgramWindows& windows);
    ~MainWindow() override;

    rules::main_window::MDIDrev& controller() { return *controller_; }
    QMdiArea& mdiArea() { return *mdi_; }
    QToolBar& toolbar() { return *toolbar_; }
    // The menu of a menu-bar entry or submenu ("mnuFile", "mnuOptionsEconomicEval" …).
    QMenu* menu(const std::string& name) const;
    // The picture a toolbar button shows: normal or pressed.
    static QIcon toolbarPicture(const std::string& button, bool pressed);

    // MainWindowView
    void showIntro() override;
    void closeChildWindows() override;
    void tileChildWindows() override;
    void cascadeChildWindows() override;
    void arrangeIcons() override;
    void centre() override;
    rules::main_window::WindowPlacement placement() const override;
    double screenWidth() const override;
    double screenHeight() const override;
    double twipsPerPixel() const override;
    bool pointOnMonitor(int x, int y) const override;
    void setBusy(bool busy) override;
    void repaintStatus() override;
    void showAbout() override;
    void unload() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    void buildStatusFields();
    void layoutStatusFields();
    void listChildWindows();

    std::unique_ptr<rules::main_window::MDIDrev> controller_;
    QMdiArea* mdi_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    QWidget* pic3_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* status2_ = nullptr;
    gui::FormBinder* binder_ = nullptr;
    std::map<std::string, QMenu*> menus_;
    std::map<QToolButton*, std::string> buttons_;
    QList<QAction*> childWindowActions_;
    int busy_ = 0;
    bool terminated_ = false;
};

}  // namespace drev::gui
