/*
 * Builds and runs the program's frame: menu bar, toolbar, a multiple-document area for the child
 * windows and two status fields below it. An MDIDrev controller holds the state behind them; this
 * window hands it mouse moves, resizes, activation and closing, and serves as the view through
 * which it shows, arranges and measures windows. Sizes and mouse positions go to the controller in
 * twips and are turned from or to pixels here. The constructor makes the controller first, then
 * the widgets, then the binder between the two, and the destructor takes the binder down before
 * the controller goes.
 */
#include "drev/gui/windows/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QPainter>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "drev/gui/windows/about_dialog.h"
#include "drev/rules/settings/program_state.h"
#include "drev/storage/globals.h"
#include "drev/ui/form_binder.h"
#include "drev/ui/window_room.h"
#include "intro_window.h"

namespace drev::gui {

using rules::main_window::MDIDrev;

namespace {

// The child windows that CloseChildWindows closes: the report windows and the intro window.
bool closedWithTheChildren(const QMdiSubWindow* window) {
    // A child window can stand without an inner widget; its name is then empty, matches none of
    // the three and the window stays open.
    const QString name = window->widget() ? window->widget()->objectName() : QString();
    return name == "frmResults" || name == "frmOverview" || name == "IntroForm";
}

// A toolbar picture, 24 x 22 pixels: a pictogram of the command on a plain face, drawn
// one pixel lower and on a darker face while the button is pressed.
QPixmap drawPicture(const std::string& button, bool pressed) {
    QPixmap pixmap(24, 22);
    // A new pixmap holds undefined pixels, so it is cleared first. A button name that matches no
    // branch below therefore gives an empty picture, not noise.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The shade is filled before the painter is moved, so it covers all 24 x 22 pixels, while the
    // pictogram drawn afterwards shifts right as well as down: a corner at (6, 2) lands on (7, 3).
    if (pressed) {
        p.fillRect(pixmap.rect(), QColor(0, 0, 0, 40));
        p.translate(1, 1);
    }
    const QColor ink(40, 60, 90), paper(250, 250, 245), blue(60, 120, 200), yellow(235, 190, 70);
    p.setPen(QPen(ink, 1.2));
    if (button == "imgFileNewButton") {
        QPolygonF page({{6, 2}, {15, 2}, {19, 6}, {19, 20}, {6, 20}});
        p.setBrush(paper);
        p.drawPolygon(page);
        p.drawLine(QPointF(15, 2), QPointF(15, 6));
        p.drawLine(QPointF(15, 6), QPointF(19, 6));
    } else if (button == "imgFileOpenButton") {
        p.setBrush(yellow);
        p.drawPolygon(QPolygonF({{2, 6}, {8, 6}, {10, 8}, {20, 8}, {20, 19}, {2, 19}}));
        p.setBrush(yellow.lighter(120));
        p.drawPolygon(QPolygonF({{4, 11}, {22, 11}, {20, 19}, {2, 19}}));
    } else if (button == "imgFileSaveButton") {
        p.setBrush(blue);
        p.drawRoundedRect(QRectF(3, 2, 18, 18), 2, 2);
        p.setBrush(paper);
        p.drawRect(QRectF(7, 3, 10, 6));
        p.drawRect(QRectF(6, 13, 12, 6));
    } else if (button == "imgFilePrintButton") {
        p.setBrush(paper);
        p.drawRect(QRectF(7, 2, 10, 7));
        p.setBrush(QColor(180, 185, 195));
        p.drawRoundedRect(QRectF(2, 8, 20, 9), 2, 2);
        p.setBrush(paper);
        p.drawRect(QRectF(6, 14, 12, 6));
    } else if (button == "imgSysButton") {
        p.setBrush(paper);
        p.drawRect(QRectF(3, 2, 18, 18));
        for (double y : {7.0, 11.0, 15.0}) p.drawLine(QPointF(6, y), QPointF(18, y));
        p.drawLine(QPointF(11, 5), QPointF(11, 18));
    } else if (button == "imgShwResults") {
        p.setBrush(paper);
        p.drawRect(QRectF(3, 2, 18, 18));
        p.setBrush(blue);
        // The three bars stand on one base line at y = 18 (12 + 6, 8 + 10, 5 + 13), so a bar with
        // a new top needs a new height too.
        p.drawRect(QRectF(6, 12, 3, 6));
        p.drawRect(QRectF(10.5, 8, 3, 10));
        p.drawRect(QRectF(15, 5, 3, 13));
    } else if (button == "imgHelpButton") {
        p.setBrush(blue);
        p.drawEllipse(QRectF(3, 2, 18, 18));
        p.setPen(QPen(Qt::white));
        QFont font = p.font();
        font.setBold(true);
        font.setPixelSize(13);
        p.setFont(font);
        p.drawText(QRectF(3, 2, 18, 18), Qt::AlignCenter, "?");
    }
    return pixmap;
}

}  // namespace

QIcon MainWindow::toolbarPicture(const std::string& button, bool pressed) {
    return QIcon(drawPicture(button, pressed));
}

MainWindow::MainWindow(rules::main_window::EntryFormHost& entryForm, rules::main_window::ProgramWindows& windows) {
    setObjectName("MDIDrev");
    setWindowTitle(QString::fromStdString(storage::state().AppTitle.empty() ? "DREV" : storage::state().AppTitle));
    // The controller has to exist before the first resize or activation event arrives, because
    // those handlers call it without a check.
    controller_ = std::make_unique<MDIDrev>(*this, entryForm, windows);
    // The program's picture: a spiral-wound element seen end on.
    QPixmap icon(32, 32);
    icon.fill(Qt::transparent);
    {
        QPainter painter(&icon);
        drawAnimationCell(painter, QRectF(1, 1, 30, 30), 0);
    }
    QApplication::setWindowIcon(QIcon(icon));

    // The report windows' pages are drawn by the browser engine through OpenGL, and a window
    // shows such pages through an OpenGL surface of its own. The main window's native window
    // is made with that surface from the start (a child drawn through OpenGL stands in it
    // when it is made): made without, it would be made again when the browser engine
    // prepares its first page in the background, and the new window would stand over the
    // entry form, which stands over the old one. Where the display offers no OpenGL (no
    // context shared by the program's windows could be made) and on the platforms without a
    // screen (offscreen, minimal), which show no window through OpenGL, the browser engine
    // draws without it and the window keeps the surface it has.
    const QString platform = QGuiApplication::platformName();
    if (QOpenGLContext::globalShareContext() && platform != "offscreen" && platform != "minimal") {
        auto* drawnThroughOpenGL = new QOpenGLWidget(this);
        drawnThroughOpenGL->setObjectName("openGLSurface");
        drawnThroughOpenGL->hide();
    }
    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    mdi_ = new QMdiArea(client);
    mdi_->setObjectName("MDIClient");
    mdi_->setBackground(QColor(128, 128, 128));
    // Without tracking, Qt reports mouse moves only while a button is held down; the event filter
    // passes on moves with no button pressed as well.
    mdi_->viewport()->setMouseTracking(true);
    mdi_->viewport()->installEventFilter(this);
    layout->addWidget(mdi_, 1);
    setCentralWidget(client);

    buildMenus();
    buildToolbar();
    buildStatusFields();
    // pic3_ exists only after buildStatusFields, so it joins the layout here. It comes below the
    // document area, whose stretch of 1 takes the spare height.
    layout->addWidget(pic3_);

    // Made last, when the menus, toolbar buttons and status fields already stand in the window
    // under their object names.
    binder_ = new gui::FormBinder(*this, controller_->state);
    binder_->setErrorHandler([](const std::exception& e) {
        rules::prompts().message(e.what(), rules::MsgButtons::OK, rules::MsgIcon::Critical);
    });
    resize(kDesignWidth, kDesignHeight);
}

MainWindow::~MainWindow() {
    while (busy_ > 0) setBusy(false);
    delete binder_;   // before the controller whose state it watches
}

QMenu* MainWindow::menu(const std::string& name) const {
    auto found = menus_.find(name);
    return found == menus_.end() ? nullptr : found->second;
}

// Works through the table in order and finds each parent among the menus made so far. A submenu
// without a known parent goes on the menu bar; a plain entry or a separator has no such way out,
// so its parent must come earlier in the table.
void MainWindow::buildMenus() {
    for (const rules::main_window::MenuEntry& entry : rules::main_window::MainMenu()) {
        QMenu* parent = menu(entry.parent);
        const QString caption = QString::fromUtf8(entry.caption);
        QAction* action = nullptr;
        if (entry.submenu) {
            QMenu* submenu = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
            menus_[entry.name] = submenu;
            action = submenu->menuAction();
        } else if (caption == "-") {
            action = parent->addSeparator();
        } else {
            action = parent->addAction(caption);
            action->setCheckable(entry.checkable);
        }
        action->setObjectName(entry.name);
        if (std::string(entry.name) == "mnuFileLast") {
            // The case list: one checkable entry per case, shown as the project has cases.
            for (int k = 0; k < rules::main_window::kCaseMenuEntries; ++k) {
                // Captions count from 1 and object names from 0: k = 0 gives the entry "Case 1"
                // with the name mnuPCase_0.
                QAction* item = parent->addAction(QString("Case %1").arg(k + 1));
                item->setObjectName(QString("mnuPCase_%1").arg(k));
                item->setCheckable(true);
            }
        }
    }
    QMenu* window = menu("mnuWindow");
    connect(window, &QMenu::aboutToShow, this, [this] { listChildWindows(); });
}

// Runs each time the Window menu is about to open, so titles and the check mark are current. It
// removes only the entries it added the last time, and the menu's fixed entries stay. deleteLater
// keeps an old action alive until control is back in the event loop, in case its signal is still
// being handled.
void MainWindow::listChildWindows() {
    QMenu* window = menu("mnuWindow");
    for (QAction* action : childWindowActions_) {
        window->removeAction(action);
        action->deleteLater();
    }
    childWindowActions_.clear();
    const QList<QMdiSubWindow*> children = mdi_->subWindowList();
    if (children.isEmpty()) return;
    childWindowActions_ << window->addSeparator();
    int n = 0;
    for (QMdiSubWindow* child : children) {
        // The ampersand makes the digit after it the access key, so the second window, titled
        // Results, reads "&2 Results". From the tenth window on the key is the first digit, 1
        // again.
        QAction* action = window->addAction(QString("&%1 %2").arg(++n).arg(child->windowTitle()));
        action->setCheckable(true);
        action->setChecked(child == mdi_->activeSubWindow());
        // The guarded pointer becomes null when the child window is destroyed, so an entry left
        // over from the last listing does nothing instead of reaching a dead window.
        connect(action, &QAction::triggered, this, [this, child = QPointer<QMdiSubWindow>(child)] {
            if (child) mdi_->setActiveSubWindow(child);
        });
        childWindowActions_ << action;
    }
}

void MainWindow::buildToolbar() {
    toolbar_ = addToolBar("Toolbar");
    toolbar_->setObjectName("picToolbar");
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    toolbar_->setIconSize(QSize(24, 22));
    toolbar_->setMouseTracking(true);
    toolbar_->installEventFilter(this);
    // Zero means that no button has been placed yet, so no separator comes before the first. After
    // a button at 100, one at 560 is 460 away and starts a new group, while one at 460 is only 360
    // away and does not.
    int previousLeft = 0;
    for (const rules::main_window::ToolbarButton& button : rules::main_window::ToolbarButtons()) {
        // A wide gap between two buttons of the toolbar's layout separates their groups.
        if (previousLeft > 0 && button.left - previousLeft > 400) toolbar_->addSeparator();
        previousLeft = button.left;
        QAction* action = toolbar_->addAction(toolbarPicture(button.name, false), QString::fromUtf8(button.toolTip));
        action->setObjectName(button.name);
        auto* tool = qobject_cast<QToolButton*>(toolbar_->widgetForAction(action));
        if (!tool) continue;
        tool->setObjectName(QString(button.name) + "Widget");
        buttons_[tool] = button.name;
        const std::string name = button.name;
        // The controller acts first, and the picture then follows the value it left in the state,
        // not the mouse. A button whose value is still non-zero after the release goes on looking
        // pressed.
        connect(tool, &QToolButton::pressed, this, [this, action, name] {
            controller_->ToolbarMouseDown(name);
            action->setIcon(toolbarPicture(name, controller_->state.at(name).value != 0));
        });
        connect(tool, &QToolButton::released, this, [this, action, name] {
            controller_->ToolbarMouseUp(name);
            action->setIcon(toolbarPicture(name, controller_->state.at(name).value != 0));
        });
    }
}

void MainWindow::buildStatusFields() {
    pic3_ = new QWidget(this);
    pic3_->setObjectName("Pic3");
    pic3_->setFixedHeight(fontMetrics().height() + 8);
    pic3_->installEventFilter(this);
    status_ = new QLabel(pic3_);
    status_->setObjectName("Status");
    status2_ = new QLabel(pic3_);
    status2_->setObjectName("Status2");
    for (QLabel* field : {status_, status2_}) {
        field->setFrameShape(QFrame::Panel);
        field->setFrameShadow(QFrame::Sunken);
        field->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
}

// The controller divides the width in twips, and the result is rounded back to pixels. At 96 dots
// per inch a pixel is 15 twips: a row 600 pixels wide goes in as 9000, and a field width of 3000
// comes back as 200 pixels. The labels have no layout, so the event filter calls this whenever
// pic3_ changes size.
void MainWindow::layoutStatusFields() {
    const double perPixel = twipsPerPixel();
    const rules::main_window::StatusLayout layout = controller_->Pic3_Resize(pic3_->width() * perPixel);
    const int height = pic3_->height() - 4;
    auto px = [perPixel](double twips) { return static_cast<int>(std::lround(twips / perPixel)); };
    status_->setGeometry(px(layout.statusLeft), 2, px(layout.statusWidth), height);
    status2_->setGeometry(px(layout.status2Left), 2, px(layout.status2Width), height);
}

// ---------------------------------------------------------------- MainWindowView

void MainWindow::showIntro() {
    auto* intro = new IntroWindow;
    QMdiSubWindow* child = mdi_->addSubWindow(intro);
    child->setAttribute(Qt::WA_DeleteOnClose);
    child->setWindowTitle("DREV");
    child->resize(560, 330);
    child->move(24, 24);
    child->show();
    intro->setFocus();
}

// The loop runs over a list of its own, so deleting children does not disturb it. close() lets a
// window go through its closing steps, and delete then removes it at once, where delete-on-close
// would wait for the event loop; on return the area no longer lists it.
void MainWindow::closeChildWindows() {
    for (QMdiSubWindow* child : mdi_->subWindowList())
        if (closedWithTheChildren(child)) {
            child->close();
            delete child;
        }
}

void MainWindow::tileChildWindows() {
    // Horizontal tiles: each window the whole width, the heights shared.
    QList<QMdiSubWindow*> tiles;
    for (QMdiSubWindow* child : mdi_->subWindowList())
        if (child->isVisible() && !child->isMinimized()) tiles << child;
    if (tiles.isEmpty()) return;
    const QRect area = mdi_->viewport()->rect();
    // Whole-number division: 601 pixels shared by 3 windows give 200 each and leave 1 pixel free
    // at the bottom. The return above keeps the divisor from being zero.
    const int height = area.height() / static_cast<int>(tiles.size());
    for (int k = 0; k < tiles.size(); ++k) {
        if (tiles[k]->isMaximized()) tiles[k]->showNormal();
        tiles[k]->setGeometry(0, k * height, area.width(), height);
    }
}

void MainWindow::cascadeChildWindows() { mdi_->cascadeSubWindows(); }

void MainWindow::arrangeIcons() {
    int left = 0;
    const int bottom = mdi_->viewport()->height();
    for (QMdiSubWindow* child : mdi_->subWindowList())
        if (child->isMinimized()) {
            child->move(left, bottom - child->height());
            left += child->width();
        }
}

void MainWindow::centre() {
    // The design size, as far as the screen's available area has room for it with the
    // window's frame, centred on that area.
    const QSize size = QSize(kDesignWidth, kDesignHeight).boundedTo(RoomFor(*this));
    resize(size);
    move(PlaceWithin(*this, size));
}

// The state is 1 for minimised, 2 for maximised and 0 otherwise, with minimised tested first. The
// position and size are those of the window without its frame, in twips.
rules::main_window::WindowPlacement MainWindow::placement() const {
    const double t = twipsPerPixel();
    const QRect g = geometry();
    return {isMinimized() ? 1 : isMaximized() ? 2 : 0, g.top() * t, g.left() * t, g.height() * t, g.width() * t};
}

double MainWindow::screenWidth() const {
    QScreen* s = QGuiApplication::primaryScreen();
    return (s ? s->size().width() : kDesignWidth) * twipsPerPixel();
}

double MainWindow::screenHeight() const {
    QScreen* s = QGuiApplication::primaryScreen();
    return (s ? s->size().height() : kDesignHeight) * twipsPerPixel();
}

// An inch has 1440 twips, so 96 dots per inch give 15 twips a pixel and 144 give 10. Without a
// usable resolution the value for 96 is taken. The horizontal resolution serves for heights too.
double MainWindow::twipsPerPixel() const {
    const int dpi = logicalDpiX();
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

bool MainWindow::pointOnMonitor(int x, int y) const { return QGuiApplication::screenAt(QPoint(x, y)) != nullptr; }

// Calls nest, as Qt keeps override cursors on a stack and busy_ counts the ones set here. After
// two calls with true, the first false still leaves the wait cursor and the second removes it. A
// false too many is ignored, so a cursor set elsewhere is not taken off.
void MainWindow::setBusy(bool busy) {
    if (busy) {
        ++busy_;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (busy_ > 0) {
        --busy_;
        QApplication::restoreOverrideCursor();
    }
}

// repaint() draws at once, where update() would wait for the event loop, so a new text shows even
// in the middle of long work.
void MainWindow::repaintStatus() { status_->repaint(); }

void MainWindow::showAbout() {
    AboutDialog about(this);
    about.exec();
}

void MainWindow::unload() { close(); }

// ---------------------------------------------------------------- events

void MainWindow::closeEvent(QCloseEvent* event) {
    if (terminated_) return event->accept();
    bool close = true;
    try {
        close = controller_->Form_QueryUnload();
    } catch (const std::exception& e) {
        // The save question went wrong: the window stays open with the project in it.
        rules::prompts().message(e.what(), rules::MsgButtons::OK, rules::MsgIcon::Critical);
        close = false;
    }
    if (!close) return event->ignore();
    event->accept();
    // Set before Form_Terminate runs, so that any further close, even one set off from there, is
    // accepted at the top without a second save question or a second termination.
    terminated_ = true;
    controller_->Form_Terminate();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    controller_->Form_Resize();
}

bool MainWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) controller_->Form_Activate();
    return QMainWindow::event(event);
}

// Only looks on: the events still reach their widgets through the base class. Mouse positions
// count from the corner of the watched widget, so the two areas go to separate handlers of the
// controller.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        const QPointF at = static_cast<QMouseEvent*>(event)->position();
        const double t = twipsPerPixel();
        if (watched == mdi_->viewport()) controller_->MouseMove(at.x() * t, at.y() * t);
        else if (watched == toolbar_) controller_->picToolbar_MouseMove(at.x() * t, at.y() * t);
    } else if (event->type() == QEvent::Resize && watched == pic3_) {
        layoutStatusFields();
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace drev::gui

// The meta-object code of the class (moc), compiled with this file in its batch.
#include "drev/gui/windows/moc_main_window.cpp"
