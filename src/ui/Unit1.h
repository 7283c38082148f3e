// SPDX-License-Identifier: MIT
#pragma once

#include "core/day_summary_save.h"
#include "core/main_window_ops.h"
#include "core/registration_cycle.h"
#include "core/settings.h"
#include "core/tally.h"
#include "detect/detections_file.h"
#include "detect/live_source.h"
#include "platform/time_zone.h"
#include "platform/ut_time.h"
#include "ui/auto_size_label.h"
#include "ui/interval_timer.h"
#include "ui/live_audio.h"
#include "ui/log_list_box.h"
#include "ui/open_dialog.h"
#include "ui/paint_box.h"
#include "ui/picture_box.h"
#include "ui/signal_control.h"
#include "ui/signal_key.h"
#include "ui/up_down.h"

#include <QMainWindow>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class TStationForm;
namespace report {
struct StoredStation;
} // namespace report
namespace ui {
class EventsWindow;
class HourlySend;
class ActivityWindow;
class MonthWindow;
} // namespace ui
class QFrame;
class QLineEdit;
class QMenu;
class QMenuBar;

namespace ui {
class SpectrumWindow;
}

// The main window: the header with the observatory data and the clocks, the signal picture and
// the delay control, the chart, the menu, the hidden list of the log viewer, and the three
// timers that drive the tally. The settings live in its fields (the base SettingsFields:
// latitude, longitude, altitude, observerName, placeName, observIni, comIndex, baudRate); the
// dialogs write straight into them and into the header's labels.
class TForm1 : public QMainWindow, public core::SettingsFields, private core::MainWindowOps {
    Q_OBJECT
public:
    // Becomes Form1 before its creation handler runs. The program's window counts into
    // core::programTally(); tests give their own tally.
    explicit TForm1(core::Tally& tally = core::programTally());
    ~TForm1() override;

    const core::Tally& tally() const { return cycle_.tally(); }

    // Controls, in creation order; a later one is drawn over an earlier one of the same parent.
    QFrame* ScrollBox1;
    ui::PaintBox* graf;
    ui::LogListBox* ListBox1;
    QFrame* Panel1;
    ui::AutoSizeLabel* TimeLabel;
    ui::AutoSizeLabel* Label2;
    ui::AutoSizeLabel* Label3;
    ui::AutoSizeLabel* Label4;
    ui::AutoSizeLabel* Label5;
    ui::AutoSizeLabel* Label6;
    ui::AutoSizeLabel* Label7;
    ui::AutoSizeLabel* Label9;
    ui::AutoSizeLabel* Llocation;
    ui::AutoSizeLabel* LLat;
    ui::AutoSizeLabel* LLong;
    ui::AutoSizeLabel* LAlt;
    ui::AutoSizeLabel* Lobserver;
    ui::AutoSizeLabel* Label1;
    ui::AutoSizeLabel* Label10;
    ui::AutoSizeLabel* Label11;
    ui::PictureBox* meteor;
    QLineEdit* delayI;
    ui::UpDown* UpDown1;
    // Shown in the header while the observation is stopped (Unit1Observation.cpp).
    ui::AutoSizeLabel* pausedLabel;
    // The key that holds the signal as the left button does on meteor ("[input] key=").
    ui::SignalKey* signalKey;

    // Components without a place on screen.
    QMenuBar* MainMenu1;
    // The menu in its order, each item with its caption. The design's own items keep their
    // numbered names; those added since are named for what they do.
    QMenu* N1;              // "Файл"
    QAction* N2;            // "Открыть наблюдение"
    QAction* N3;            // "Сохранить"
    QAction* N4;            // "Сохранить как..."
    QAction* N5;            // "-"
    QAction* N6;            // "Выход"
    QMenu* N7;              // "Наблюдения"
    QAction* N8;            // "Старт"
    QAction* N9;            // "Стоп"
    QAction* autoCountItem; // "Автоматический счёт"
    QMenu* N10;             // "Вид"
    QAction* N11;           // "Ночь"
    QAction* N12;           // "День"
    QAction* monthItem;     // "Месяц" (Unit1Station.cpp)
    QAction* spectrumItem;  // "Спектр"
    QAction* eventsItem;    // "События" (Unit1Events.cpp)
    QAction* activityItem;  // "Активность" (Unit1Activity.cpp)
    QMenu* N13;             // "Обсерватория"
    QAction* N14;           // "Ввести данные"
    QAction* COM1;          // "Настройки COM-порта"
    QAction* stationItem;   // "Станция RMOB..." (Unit1Station.cpp)
    QMenu* N15;             // "Помощь"
    QAction* helpItem;      // "Справка"
    QAction* N16;           // "О программе"
    ui::IntervalTimer* Timer1;
    ui::IntervalTimer* checker;
    ui::IntervalTimer* tenMin;
    ui::OpenDialog OpenDialog1{this, "OpenDialog1"};
    // The station's hourly month and send, with its own timer, rmobTimer (Unit1Station.cpp).
    ui::HourlySend* hourlySend;
    // The receiver's sound, for the spectrum window and the automatic count (Unit1Spectrum.cpp,
    // Unit1AutoCount.cpp).
    ui::LiveAudio* liveAudio;

    void FormCreate();
    // Starts the run, shows its start time, loads the settings and fills the header.
    void startObservation();
    // A release that the signal's controls could not receive, the registration step, then the
    // clock label.
    void Timer1Timer();
    void process();
    void checkerTimer();
    void tenMinTimer();
    void nometeorMouseDown();
    void nometeorMouseUp();
    void UpDown1ChangingEx(core::UpDownDirection direction);
    // File -> "Сохранить": the day summary now, in place of the one this run saved before
    // (Unit1Save.cpp). File -> "Сохранить как...": the day summary into a file the observer
    // names. File -> "Выход": the day summary, then close; after a save today, the save again.
    // Help -> "О программе".
    void N3Click();
    void N4Click();
    void N6Click();
    // Вид -> "Ночь", "День": every window in the night view's colours or the day's, the choice
    // kept in the settings ("[view] night=").
    void N11Click();
    void N12Click();
    // Вид -> "Спектр": the live spectrogram in a window of its own (Unit1Spectrum.cpp).
    void spectrumItemClick();
    ui::SpectrumWindow* spectrumWindow() const { return spectrumWindow_; }
    // Наблюдения -> "Автоматический счёт": while listening, the detector's echoes go to the
    // day's detections file beside the logs; the choice is kept ("[audio] auto_count="). The
    // hand alone still drives the registration cycle (Unit1AutoCount.cpp).
    void autoCountItemClick();
    // Help -> "Справка" (F1): the guide in a window of its own.
    void helpItemClick();
    void N16Click();
    // Наблюдения -> "Старт" (also the program's start) and "Стоп", with the menu and the header
    // following the state (Unit1Observation.cpp).
    void N8Click();
    void N9Click();
    // The dialogs' openers (Unit1Openers.cpp): Обсерватория -> "Ввести данные" and the header's
    // captions open the observatory dialog, Обсерватория -> "Настройки COM-порта" the port dialog.
    void N14Click();
    void Label2DblClick();
    void Label3DblClick();
    void Label4DblClick();
    void Label5Click();
    void Label6Click();
    void COM1Click();
    // File -> "Открыть наблюдение" and the list's Esc (Unit1Viewer.cpp).
    void N2Click();
    void ListBox1KeyDown(QObject* Sender, quint16& Key, Qt::KeyboardModifiers Shift);
    // Redraws the whole chart on graf (Unit1Chart.cpp).
    void sgraf();
    // The station dialog and the month window, made at their first opening (Unit1Station.cpp).
    void stationItemClick();
    void monthItemClick();
    TStationForm* stationForm() const { return stationForm_.get(); }
    ui::MonthWindow* monthWindow() const { return monthWindow_.get(); }
    // Вид -> "События": the night's echoes of both counts to review, made at its first opening
    // (Unit1Events.cpp).
    void eventsItemClick();
    ui::EventsWindow* eventsWindow() const { return eventsWindow_.get(); }
    // Вид -> "Активность": the counts of a night, a week or the month against the background
    // and the showers' radiants, made at its first opening (Unit1Activity.cpp).
    void activityItemClick();
    ui::ActivityWindow* activityWindow() const { return activityWindow_.get(); }

private:
    void createControls();
    void createMenu();
    void createTimers();
    void createStation();
    // The month window follows the hour; the hourly send follows a saved station.
    void stationNewHour(platform::UtInstant hourStart);
    void stationSaved(const report::StoredStation& station);
    void nameMembers();
    void showListening();
    // Any close of the window ends the listening first; a failure to record that leaves the
    // window open (Unit1Observation.cpp).
    void closeEvent(QCloseEvent* event) override;
    void readSignalKey();
    // The view in force in this window: its colours, its picture, the menu's check mark.
    void showView(bool night);
    // Whether the automatic count listens now, and the detections file's rows of a batch.
    void followAutoCount();
    void writeDetections(const detect::LiveBatch& batch, std::int64_t originMs);
    void noteNoSound();
    void endNoSound(std::int64_t untilMs);
    void writeGap(std::int64_t fromMs, std::int64_t untilMs);
    detect::DetectionsFile detectionsFile() const;
    // The sound kept while listening, and the journal's row of each file begun
    // (Unit1Sound.cpp).
    void followKeeping();
    void writeKeptFiles(const detect::LiveBatch& batch);

    void redrawChart() override;
    void setLastSignalCaption(const std::string& text) override;
    std::string delayText() const override;
    void setDelayText(const std::string& text) override;
    void setSamplingInterval(std::uint32_t milliseconds) override;

    core::RegistrationCycle cycle_;
    core::SavedDaySummary savedSummary_;
    std::unique_ptr<TStationForm> stationForm_;
    std::unique_ptr<ui::MonthWindow> monthWindow_;
    std::unique_ptr<ui::EventsWindow> eventsWindow_;
    std::unique_ptr<ui::ActivityWindow> activityWindow_;
    // The clock text TimeLabel shows.
    std::string shownClock_;
    // What the observer holds the signal with.
    std::vector<ui::SignalControl*> signalControls_;
    // A window of the main window's: the program ends with the main window.
    ui::SpectrumWindow* spectrumWindow_ = nullptr;
    platform::LocalZone detectionsZone_{""};
    // Since when the automatic count has had no sound, by UT in milliseconds: a gap of the
    // detections file once the sound is back or the count stops.
    std::optional<std::int64_t> noSoundSinceMs_;
    // Whether the automatic count writes what the sound gives, since when (UT in milliseconds),
    // and since when the sound has given nothing, while it gives nothing.
    bool counting_ = false;
    std::int64_t countingSinceMs_ = 0;
    std::optional<std::int64_t> silentSinceMs_;
};

// The main window, from its creation to its destruction.
extern TForm1* Form1;

// Appends the rows of the named text file to ListBox1 of Form1 and shows the list; on a failure
// the rows read before it stay and the list stays as it was (Unit1Viewer.cpp).
void openObservation(const QString& fileName);

// Chart routines of the main window's unit: they draw on graf of Form1 during sgraf.
void drawGrid();
void drawTimeAxis();
