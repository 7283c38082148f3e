// SPDX-License-Identifier: MIT
#include "ui/Unit1.h"

#include "core/observation_logs.h"
#include "detect/audio_settings.h"
#include "platform/clock.h"
#include "platform/clock_text.h"
#include "platform/decimal_text.h"
#include "ui/activity_window.h"
#include "ui/error_box.h"
#include "ui/events_window.h"
#include "ui/handlers.h"
#include "ui/help_window.h"
#include "ui/month_window.h"
#include "ui/signal_picture.h"
#include "ui/simple_message.h"
#include "ui/spectrum_window.h"
#include "ui/station_dialog.h"
#include "ui/ticks_behind_input.h"
#include "ui/view_colours.h"
#include "ui/window_font.h"
#include "version/version.h"

#include <QActionGroup>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QVBoxLayout>
#include <utility>

TForm1* Form1 = nullptr;

namespace {

const QColor& maroon = ui::dayColours().window;
const QColor& green = ui::dayColours().clockBackground;
const QColor& skyBlue = ui::dayColours().caption;
const QColor& cream = ui::dayColours().value;

constexpr int clientWidth = 688;
constexpr int clientHeight = 426;
constexpr int panelHeight = 89;

void paintBackground(QWidget* widget, const QColor& colour) {
    QPalette colours = widget->palette();
    colours.setColor(QPalette::Window, colour);
    widget->setPalette(colours);
    widget->setAutoFillBackground(true);
}

ui::AutoSizeLabel* captionLabel(QWidget* panel, int left, int top, const QString& caption) {
    auto* label = new ui::AutoSizeLabel(caption, skyBlue, maroon, panel);
    label->move(left, top);
    return label;
}

ui::AutoSizeLabel* valueLabel(QWidget* panel, int left, int top, const QString& caption) {
    auto* label = new ui::AutoSizeLabel(caption, cream, maroon, panel);
    label->move(left, top);
    return label;
}

QString fromStd(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

TForm1::TForm1(core::Tally& tally) : cycle_(tally, *this) {
    Form1 = this;
    // The timers run from their creation, and the chart is first drawn at Timer1's first tick:
    // created first, they do not wait for the controls.
    createTimers();
    setWindowTitle(QStringLiteral("Радионаблюдения метеоров"));
    setWindowIcon(QPixmap::fromImage(ui::signalPicture()));
    setFont(ui::windowFont(11));
    createControls();
    createMenu();
    createStation();
    nameMembers();
    showView(core::storedNightView());
    autoCountItem->setChecked(detect::storedAutoCount());
    move(209, 100);
    resize(clientWidth, clientHeight + MainMenu1->sizeHint().height());
    ui::runHandler(this, QEvent::Create, [this] { FormCreate(); });
    // The program listens from its start, whatever failed in the creation.
    ui::runHandler(this, QEvent::Create, [this] { N8Click(); });
    // Apart from the creation handler, so that a settings value that is no number leaves the
    // key as the file names it.
    ui::runHandler(this, QEvent::Create, [this] { readSignalKey(); });
}

// The windows of the station go first: their background work ends with them.
TForm1::~TForm1() {
    // The window before the sound it shows.
    delete spectrumWindow_;
    if (Form1 == this) {
        Form1 = nullptr;
    }
}

void TForm1::createControls() {
    auto* client = new QWidget(this);
    paintBackground(client, maroon);
    setCentralWidget(client);
    // The window itself has the focus at first, not the delay box, whose caret the toolkit draws
    // by inverting the pixels under it, white on the night view's black.
    client->setFocusPolicy(Qt::StrongFocus);
    client->setFocus();

    ScrollBox1 = new QFrame(client);
    ScrollBox1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    ScrollBox1->setLineWidth(2);
    paintBackground(ScrollBox1, Qt::black);
    graf = new ui::PaintBox(ScrollBox1);
    auto* chartArea = new QVBoxLayout(ScrollBox1);
    chartArea->setContentsMargins(0, 0, 0, 0);
    chartArea->addWidget(graf);
    ListBox1 = new ui::LogListBox(ScrollBox1);
    ui::connectHandler(ListBox1, &ui::LogListBox::keyDown, this, &TForm1::ListBox1KeyDown);
    ListBox1->setGeometry(QRect(ScrollBox1->contentsRect().topLeft(), QSize(121, 161)));
    ListBox1->hide();

    Panel1 = new QFrame(client);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(1);
    Panel1->setFixedHeight(panelHeight);
    paintBackground(Panel1, maroon);

    TimeLabel = new ui::AutoSizeLabel(QStringLiteral("Сейчас 00:00:00"), skyBlue, green, Panel1);
    TimeLabel->setFont(ui::windowFont(20));
    TimeLabel->move(536, 8);
    Label2 = captionLabel(Panel1, 16, 8, QStringLiteral("Место: "));
    Label3 = captionLabel(Panel1, 16, 32, QStringLiteral("Широта"));
    Label4 = captionLabel(Panel1, 16, 56, QStringLiteral("Долгота"));
    Label5 = captionLabel(Panel1, 160, 8, QStringLiteral("Высота"));
    Label6 = captionLabel(Panel1, 160, 32, QStringLiteral("Наблюдатель"));
    ui::connectHandler(Label2, &ui::AutoSizeLabel::doubleClicked, this, &TForm1::Label2DblClick);
    ui::connectHandler(Label3, &ui::AutoSizeLabel::doubleClicked, this, &TForm1::Label3DblClick);
    ui::connectHandler(Label4, &ui::AutoSizeLabel::doubleClicked, this, &TForm1::Label4DblClick);
    ui::connectHandler(Label5, &ui::AutoSizeLabel::clicked, this, &TForm1::Label5Click);
    ui::connectHandler(Label6, &ui::AutoSizeLabel::clicked, this, &TForm1::Label6Click);
    Label7 = captionLabel(Panel1, 160, 56, QStringLiteral("Задержка, сек:"));
    Label9 = captionLabel(Panel1, 328, 8, QStringLiteral("Начало наблюдений:"));
    Llocation = valueLabel(Panel1, 64, 8, QStringLiteral("Llocation"));
    LLat = valueLabel(Panel1, 64, 32, QStringLiteral("LLat"));
    LLong = valueLabel(Panel1, 64, 56, QStringLiteral("LLong"));
    LAlt = valueLabel(Panel1, 240, 8, QStringLiteral("LAlt"));
    Lobserver = valueLabel(Panel1, 240, 32, QStringLiteral("Lobserver"));
    Label1 = valueLabel(Panel1, 440, 8, QStringLiteral("00:00:00"));
    Label10 = captionLabel(Panel1, 328, 32, QStringLiteral("Предыдущий сигнал:"));
    Label11 = valueLabel(Panel1, 440, 32, QStringLiteral("00:00:00"));

    meteor = new ui::PictureBox(ui::signalPicture(), Panel1);
    ui::connectHandler(meteor, &ui::PictureBox::mouseDown, this, &TForm1::nometeorMouseDown);
    ui::connectHandler(meteor, &ui::PictureBox::mouseUp, this, &TForm1::nometeorMouseUp);
    meteor->move(328, 48);
    signalKey = new ui::SignalKey(this);
    ui::connectHandler(signalKey, &ui::SignalKey::keyDown, this, &TForm1::nometeorMouseDown);
    ui::connectHandler(signalKey, &ui::SignalKey::keyUp, this, &TForm1::nometeorMouseUp);
    signalControls_ = {meteor, signalKey};

    delayI = new QLineEdit(Panel1);
    delayI->setGeometry(248, 56, 41, 21);
    delayI->setText(QStringLiteral("0,1"));

    UpDown1 = new ui::UpDown(0, 100, Panel1);
    UpDown1->setChangingEx(
        [this](core::UpDownDirection direction) { UpDown1ChangingEx(direction); });
    UpDown1->setGeometry(288, 56, 17, 22);

    pausedLabel = valueLabel(Panel1, 376, 52, QStringLiteral("Наблюдения остановлены"));
    pausedLabel->setObjectName(QStringLiteral("pausedLabel"));
    pausedLabel->setFont(ui::windowFont(20));
    pausedLabel->hide();

    auto* rows = new QVBoxLayout(client);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    rows->addWidget(Panel1);
    rows->addWidget(ScrollBox1, 1);
}

void TForm1::createMenu() {
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    const auto entry = [this](const char* name, const QString& caption) {
        QMenu* menu = MainMenu1->addMenu(caption);
        menu->setObjectName(QLatin1String(name));
        return menu;
    };
    const auto item = [](QMenu* menu, const char* name, const QString& caption) {
        QAction* action = caption == u"-" ? menu->addSeparator() : menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        return action;
    };
    N1 = entry("N1", QStringLiteral("Файл"));
    N2 = item(N1, "N2", QStringLiteral("Открыть наблюдение"));
    N3 = item(N1, "N3", QStringLiteral("Сохранить"));
    N4 = item(N1, "N4", QStringLiteral("Сохранить как..."));
    N5 = item(N1, "N5", QStringLiteral("-"));
    N6 = item(N1, "N6", QStringLiteral("Выход"));
    N7 = entry("N7", QStringLiteral("Наблюдения"));
    N8 = item(N7, "N8", QStringLiteral("Старт"));
    N9 = item(N7, "N9", QStringLiteral("Стоп"));
    item(N7, "autoCountSeparator", QStringLiteral("-"));
    autoCountItem = item(N7, "autoCountItem", QStringLiteral("Автоматический счёт"));
    autoCountItem->setCheckable(true);
    N10 = entry("N10", QStringLiteral("Вид"));
    N11 = item(N10, "N11", QStringLiteral("Ночь"));
    N12 = item(N10, "N12", QStringLiteral("День"));
    auto* views = new QActionGroup(this);
    for (QAction* view : {N11, N12}) {
        view->setCheckable(true);
        views->addAction(view);
    }
    monthItem = item(N10, "monthItem", QStringLiteral("Месяц"));
    item(N10, "spectrumSeparator", QStringLiteral("-"));
    spectrumItem = item(N10, "spectrumItem", QStringLiteral("Спектр"));
    eventsItem = item(N10, "eventsItem", QStringLiteral("События"));
    activityItem = item(N10, "activityItem", QStringLiteral("Активность"));
    N13 = entry("N13", QStringLiteral("Обсерватория"));
    N14 = item(N13, "N14", QStringLiteral("Ввести данные"));
    COM1 = item(N13, "COM1", QStringLiteral("Настройки COM-порта"));
    item(N13, "stationSeparator", QStringLiteral("-"));
    stationItem = item(N13, "stationItem", QStringLiteral("Станция RMOB..."));
    N15 = entry("N15", QStringLiteral("Помощь"));
    helpItem = item(N15, "helpItem", QStringLiteral("Справка"));
    helpItem->setShortcut(Qt::Key_F1);
    N16 = item(N15, "N16", QStringLiteral("О программе"));
    ui::connectHandler(N2, &QAction::triggered, this, &TForm1::N2Click);
    ui::connectHandler(N3, &QAction::triggered, this, &TForm1::N3Click);
    ui::connectHandler(N4, &QAction::triggered, this, &TForm1::N4Click);
    ui::connectHandler(N6, &QAction::triggered, this, &TForm1::N6Click);
    ui::connectHandler(N8, &QAction::triggered, this, &TForm1::N8Click);
    ui::connectHandler(N9, &QAction::triggered, this, &TForm1::N9Click);
    ui::connectHandler(autoCountItem, &QAction::triggered, this, &TForm1::autoCountItemClick);
    ui::connectHandler(spectrumItem, &QAction::triggered, this, &TForm1::spectrumItemClick);
    ui::connectHandler(eventsItem, &QAction::triggered, this, &TForm1::eventsItemClick);
    ui::connectHandler(activityItem, &QAction::triggered, this, &TForm1::activityItemClick);
    ui::connectHandler(N11, &QAction::triggered, this, &TForm1::N11Click);
    ui::connectHandler(N12, &QAction::triggered, this, &TForm1::N12Click);
    ui::connectHandler(helpItem, &QAction::triggered, this, &TForm1::helpItemClick);
    ui::connectHandler(N16, &QAction::triggered, this, &TForm1::N16Click);
    ui::connectHandler(N14, &QAction::triggered, this, &TForm1::N14Click);
    ui::connectHandler(COM1, &QAction::triggered, this, &TForm1::COM1Click);
    ui::connectHandler(stationItem, &QAction::triggered, this, &TForm1::stationItemClick);
    ui::connectHandler(monthItem, &QAction::triggered, this, &TForm1::monthItemClick);
}

void TForm1::createTimers() {
    Timer1 = new ui::IntervalTimer(55, this);
    ui::connectHandler(Timer1, &ui::IntervalTimer::timeout, this, &TForm1::Timer1Timer);
    checker = new ui::IntervalTimer(75, this);
    ui::connectHandler(checker, &ui::IntervalTimer::timeout, this, &TForm1::checkerTimer);
    tenMin = new ui::IntervalTimer(997, this);
    ui::connectHandler(tenMin, &ui::IntervalTimer::timeout, this, &TForm1::tenMinTimer);
    liveAudio = new ui::LiveAudio(this);
    liveAudio->addTaker(
        this, [this](const detect::LiveBatch& batch, std::int64_t originMs, std::int64_t) {
            writeKeptFiles(batch);
            writeDetections(batch, originMs);
        });
    ui::connectHandler(liveAudio, &ui::LiveAudio::stateChanged, this, &TForm1::noteNoSound);
}

// Object names as the members are called, for finding them from outside.
void TForm1::nameMembers() {
    const std::pair<QObject*, const char*> members[] = {
        {ScrollBox1, "ScrollBox1"}, {graf, "graf"},
        {ListBox1, "ListBox1"},     {Panel1, "Panel1"},
        {TimeLabel, "TimeLabel"},   {Label2, "Label2"},
        {Label3, "Label3"},         {Label4, "Label4"},
        {Label5, "Label5"},         {Label6, "Label6"},
        {Label7, "Label7"},         {Label9, "Label9"},
        {Llocation, "Llocation"},   {LLat, "LLat"},
        {LLong, "LLong"},           {LAlt, "LAlt"},
        {Lobserver, "Lobserver"},   {Label1, "Label1"},
        {Label10, "Label10"},       {Label11, "Label11"},
        {meteor, "meteor"},         {delayI, "delayI"},
        {UpDown1, "UpDown1"},       {signalKey, "signalKey"},
        {Timer1, "Timer1"},         {checker, "checker"},
        {tenMin, "tenMin"},
        // OpenDialog1 names its dialog when it builds it.
    };
    for (const auto& [member, name] : members) {
        member->setObjectName(QLatin1String(name));
    }
}

void TForm1::FormCreate() {
    startObservation();
}

void TForm1::startObservation() {
    cycle_.startRun();
    Label1->setText(fromStd(platform::clockText(platform::timeNow())));
    core::loadSettings(*this);
    LAlt->setText(fromStd(platform::decimalText(altitude)));
    Llocation->setText(fromStd(placeName));
    LLat->setText(fromStd(platform::decimalText(latitude)));
    LLong->setText(fromStd(platform::decimalText(longitude)));
    Lobserver->setText(fromStd(observerName));
    // A settings file that is there but is not read has given the defaults that the header now
    // shows; the error box says why.
    core::checkSettingsFile(*this);
}

// An unknown name leaves Space.
void TForm1::readSignalKey() {
    signalKey->setKey(ui::signalKeyNamed(fromStd(core::storedSignalKey())));
}

void TForm1::Timer1Timer() {
    for (ui::SignalControl* control : signalControls_) {
        control->noticeRelease();
    }
    process();
    // The clock's text changes once a second; the label's is made and compared only then.
    std::string clock = platform::clockText(platform::timeNow());
    if (clock != shownClock_) {
        TimeLabel->setText(QStringLiteral("Сейчас:") + fromStd(clock));
        shownClock_ = std::move(clock);
    }
}

void TForm1::process() {
    // The registration's pause stands the event loop still; a release made meanwhile must end the
    // signal before the next registration, not after it as the glib dispatcher would have it.
    const ui::TicksBehindInput inputFirst(Timer1, tally().signalOn && tally().delay > 0);
    cycle_.process();
}

void TForm1::checkerTimer() {
    cycle_.checkerTimer();
}

void TForm1::tenMinTimer() {
    cycle_.tenMinTimer();
}

void TForm1::nometeorMouseDown() {
    cycle_.signalDown();
}

void TForm1::nometeorMouseUp() {
    cycle_.signalUp();
}

void TForm1::UpDown1ChangingEx(core::UpDownDirection direction) {
    cycle_.stepDelay(direction);
}

void TForm1::N6Click() {
    if (savedSummary_.savedToday()) {
        savedSummary_.save(tally());
    } else {
        core::writeDayLog(tally());
    }
    close();
}

// The view changes at once; a failure to keep the choice is shown after it.
void TForm1::N11Click() {
    showView(true);
    core::saveNightView(true);
}

void TForm1::N12Click() {
    showView(false);
    core::saveNightView(false);
}

// The chart takes the colours at its next redraw.
void TForm1::showView(bool night) {
    ui::applyView(night);
    const ui::ViewColours& colours = ui::viewColours();
    paintBackground(centralWidget(), colours.window);
    paintBackground(Panel1, colours.window);
    paintBackground(ScrollBox1, colours.chartArea);
    for (ui::AutoSizeLabel* label :
         {Label2, Label3, Label4, Label5, Label6, Label7, Label9, Label10}) {
        label->setColours(colours.caption, colours.window);
    }
    for (ui::AutoSizeLabel* label :
         {Llocation, LLat, LLong, LAlt, Lobserver, Label1, Label11, pausedLabel}) {
        label->setColours(colours.value, colours.window);
    }
    TimeLabel->setColours(colours.clockText, colours.clockBackground);
    meteor->setImage(ui::inViewColours(ui::signalPicture()));
    if (monthWindow_) {
        monthWindow_->setNight(night);
    }
    if (eventsWindow_) {
        eventsWindow_->setNight(night);
    }
    if (activityWindow_) {
        activityWindow_->setNight(night);
    }
    (night ? N11 : N12)->setChecked(true);
}

void TForm1::helpItemClick() {
    ui::showHelp();
}

void TForm1::N16Click() {
    ui::showSimpleMessage(QStringLiteral("https://www.imo.net\rhttps://www.rmob.org\rВерсия ") +
                          QString::fromLatin1(radiometeor::version));
}

void TForm1::redrawChart() {
    sgraf();
}

void TForm1::setLastSignalCaption(const std::string& text) {
    Label11->setText(fromStd(text));
}

std::string TForm1::delayText() const {
    return delayI->text().toStdString();
}

void TForm1::setDelayText(const std::string& text) {
    delayI->setText(fromStd(text));
}

void TForm1::setSamplingInterval(std::uint32_t milliseconds) {
    checker->setInterval(milliseconds);
}
