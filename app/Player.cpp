/*
 * Plays the music file of one catalogue record in a modal window. PLAY_MUSIC builds the file's
 * path from the record, creates the player and sound output on its own stack, has
 * definePlayerWindow wire them to the controls, then starts playback and blocks until the window
 * is released. Controls act on the player directly, and the player's signals update the controls.
 * A failure during playback travels the other way through a shared PlayerState: the handler stores
 * its text and releases the window, and the message is shown once the modal call has returned.
 */
#include "app/Player.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>

#include <memory>

#include "framework/SqlValue.h"
#include "framework/Vora.h"
#include "platform/Controls.h"
#include "support/Messages.h"
#include "platform/Windows.h"

namespace {

const QString kPosition = QStringLiteral("Slider_Position");
const QString kVolume = QStringLiteral("Slider_Volume");

// The text comes back untrimmed, and empty when the table has no such field. The title label trims
// it, while musicFileOf needs the name exactly as stored.
QString fieldText(VORA_Table* table, const QString& field) {
    const VORA_Field* f = table->Field(field);
    return f ? f->_xValue_.toText() : QString();
}

// A missing field gives 0, the same value lookupName takes to mean that no row is referred to.
qint64 fieldCode(VORA_Table* table, const QString& field) {
    const VORA_Field* f = table->Field(field);
    return f ? SQL2VALUE(f->_xValue_, QStringLiteral("N")).toInt() : 0;
}

// The name of the lookup row the record's code points to ("" for none).
QString lookupName(VORA_Table* music, const QString& lookup) {
    VORA* server = VORA_SERVER();
    VORA_Table* table = server ? server->Get_oTable(lookup) : nullptr;
    // One word gives the table and both its columns: for "Artist" the record's Artist_Code is
    // read, and Artist_Name is selected from the table Artist where Artist_Code equals it.
    const qint64 code = fieldCode(music, lookup + QStringLiteral("_Code"));
    if (!table || code == 0) {
        return QString();
    }
    const Value rows = table->Select(lookup + QStringLiteral("_Name"),
                                     lookup + QStringLiteral("_Code=") + C2SQL(Value(code)));
    // The result is a list of rows, each a list of columns. Only one column was asked for, so
    // value(0) of the first row is the name.
    const ValueList& list = rows.toList();
    return list.isEmpty() ? QString() : list.first().toList().value(0).toText().trimmed();
}

// Whole seconds, cut off rather than rounded, and minutes that run on past the hour: 185000 ms is
// 185 s, shown as 3:05, and 3725000 ms is shown as 62:05.
QString clock(qint64 ms) {
    const qint64 seconds = ms / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// Qt 6.4's FFmpeg backend plays every format the catalogue reads, and works
// without a sound device; its GStreamer backend needs plug-ins that a
// desktop may lack.  A backend chosen in the environment wins.
void chooseMediaBackend() {
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND")) {
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    }
}

// Shared by PLAY_MUSIC and the signal handlers. An empty error means that nothing has failed so
// far, and PLAY_MUSIC tests it both before the window is activated and after it has closed.
struct PlayerState {
    QString file;
    QString error;
};

// Called before the player has a source, so the handlers are already connected when the first
// duration, state or error signal comes. The controls keep the raw player and output pointers, so
// both objects must live until the window is released.
void definePlayerWindow(VORA_Table* music, QMediaPlayer* player, QAudioOutput* output,
                        const std::shared_ptr<PlayerState>& state) {
    const QString& w = kPlayerWindow;
    platform::createWindow(w, {.kind = platform::WindowKind::Modal,
                               .caption = QStringLiteral("Play"),
                               .at = {.width = 480, .height = 210}});
    const auto label = [&](const QString& name, const QString& text, platform::Place at,
                           bool bold = false) {
        platform::defineLabel(
            w, name,
            {.at = at,
             .caption = text,
             .font = {.name = QStringLiteral("Verdana"), .size = bold ? 11 : 9, .bold = bold}});
    };
    label(QStringLiteral("Lbl_Title"), fieldText(music, QStringLiteral("Music_Title")).trimmed(),
          {.col = 12, .row = 10, .width = 456, .height = 24}, true);
    label(QStringLiteral("Lbl_Artist"), lookupName(music, QStringLiteral("Artist")),
          {.col = 12, .row = 38, .width = 456, .height = 20});
    label(QStringLiteral("Lbl_Album"), lookupName(music, QStringLiteral("Album")),
          {.col = 12, .row = 60, .width = 456, .height = 20});
    label(QStringLiteral("Lbl_Elapsed"), clock(0),
          {.col = 12, .row = 92, .width = 50, .height = 20});
    label(QStringLiteral("Lbl_Total"), clock(0),
          {.col = 418, .row = 92, .width = 50, .height = 20});
    label(QStringLiteral("Lbl_Volume"), QStringLiteral("Volume"),
          {.col = 240, .row = 160, .width = 56, .height = 20});

    // The player's signals reach the window only while it is open.
    QObject* window = platform::windowLifetime(w);
    // The slider counts in milliseconds, so a moved value goes to the player unconverted. Its
    // range stays empty until durationChanged supplies the length.
    platform::defineSlider(w, kPosition,
                           {.at = {.col = 66, .row = 92, .width = 348, .height = 22},
                            .maximum = 0,
                            .onMoved = [player](int ms) { player->setPosition(ms); }});
    // The slider works in whole per cent and the output in fractions from 0 to 1: a volume of 0.5
    // is shown as 50, and 50 is set back as 0.5.
    platform::defineSlider(
        w, kVolume,
        {.at = {.col = 300, .row = 160, .width = 168, .height = 22},
         .value = int(output->volume() * 100),
         .toolTip = QStringLiteral("Volume"),
         .onChange = [output](int v) { output->setVolume(float(v) / 100.0f); }});
    // Without a sound output the file still loads and can be stepped
    // through; the user is told why nothing is heard.
    label(QStringLiteral("Lbl_Sound"),
          player->audioOutput() ? QString() : QStringLiteral("No sound output is available."),
          {.col = 12, .row = 122, .width = 456, .height = 20});
    if (!player->audioOutput()) {
        platform::setProperty(w, kVolume, QStringLiteral("Enabled"), Value(false));
        platform::setProperty(w, kVolume, QStringLiteral("ToolTip"),
                              Value(QStringLiteral("No sound device")));
    }

    // The caption starts as Pause because PLAY_MUSIC starts playback without waiting for a click.
    // After that it follows playbackStateChanged, not the click, so it also turns to Play when the
    // file ends or Stop is pressed.
    platform::defineButton(w, QStringLiteral("Btn_Play"),
                           {.at = {.col = 12, .row = 150, .width = 100, .height = 36},
                            .caption = QStringLiteral("&Pause"),
                            .onClick = [player] {
                                if (player->playbackState() == QMediaPlayer::PlayingState) {
                                    player->pause();
                                } else {
                                    player->play();
                                }
                            }});
    platform::defineButton(w, QStringLiteral("Btn_Stop"),
                           {.at = {.col = 120, .row = 150, .width = 100, .height = 36},
                            .caption = QStringLiteral("&Stop"),
                            .onClick = [player] { player->stop(); }});

    QObject::connect(player, &QMediaPlayer::durationChanged, window, [](qint64 ms) {
        platform::setProperty(kPlayerWindow, kPosition, QStringLiteral("Maximum"), int(ms));
        platform::setProperty(kPlayerWindow, QStringLiteral("Lbl_Total"), QStringLiteral("Value"),
                              clock(ms));
    });
    QObject::connect(player, &QMediaPlayer::positionChanged, window, [](qint64 ms) {
        // While the user holds the slider its value is left alone, or each position report would
        // pull it from under the pointer. The elapsed time goes on regardless.
        if (!platform::getProperty(kPlayerWindow, kPosition, QStringLiteral("Pressed")).toBool()) {
            platform::setProperty(kPlayerWindow, kPosition, QStringLiteral("Value"), int(ms));
        }
        platform::setProperty(kPlayerWindow, QStringLiteral("Lbl_Elapsed"), QStringLiteral("Value"),
                              clock(ms));
    });
    QObject::connect(player, &QMediaPlayer::playbackStateChanged, window,
                     [](QMediaPlayer::PlaybackState playing) {
                         platform::setProperty(
                             kPlayerWindow, QStringLiteral("Btn_Play"), QStringLiteral("Caption"),
                             playing == QMediaPlayer::PlayingState ? QStringLiteral("&Pause")
                                                                   : QStringLiteral("&Play"));
                     });
    // No message is shown from here: releasing the window lets PLAY_MUSIC go on, and it reports
    // the stored text.
    QObject::connect(player, &QMediaPlayer::errorOccurred, window,
                     [state](QMediaPlayer::Error, const QString& text) {
                         state->error = text;
                         platform::releaseWindow(kPlayerWindow);
                     });
    QObject::connect(player, &QMediaPlayer::mediaStatusChanged, window,
                     [state](QMediaPlayer::MediaStatus status) {
                         // Invalid media may be signalled along with errorOccurred. This general
                         // text is used only when no error is stored yet, so it doesn't replace
                         // the player's own, more exact one.
                         if (status == QMediaPlayer::InvalidMedia && state->error.isEmpty()) {
                             state->error = QStringLiteral("not a file that can be played");
                             platform::releaseWindow(kPlayerWindow);
                         }
                     });
    // Leaves the error empty, so closing by key counts as success and PLAY_MUSIC returns true.
    const auto close = [player] {
        player->stop();
        platform::releaseWindow(kPlayerWindow);
    };
    platform::onHotKey(w, QKeySequence(Qt::Key_Escape), close);
    platform::onHotKey(w, QKeySequence(Qt::ALT | Qt::Key_F4), close);
    platform::centreWindow(w);
}

}  // namespace

// Joins the folder from the Path row that the record's Path_Code points to with the record's
// Filename. The result is empty when there is no record, no Path table or no matching row; whether
// the file exists is left to the caller.
QString musicFileOf(VORA_Table* music) {
    VORA* server = VORA_SERVER();
    VORA_Table* path = server ? server->Get_oTable(QStringLiteral("Path")) : nullptr;
    if (!music || !path) {
        return QString();
    }
    const Value rows = path->Select(
        QStringLiteral("Path_Name"),
        QStringLiteral("Path_Code=") + C2SQL(Value(fieldCode(music, QStringLiteral("Path_Code")))));
    const ValueList& list = rows.toList();
    if (list.isEmpty()) {
        return QString();
    }
    // Both names as stored, trailing blanks included: they are the file
    // system's.
    QString folder = list.first().toList().value(0).toText();
    const QString name = fieldText(music, QStringLiteral("Filename"));
    // A folder stored with either kind of slash at its end is kept as it is: "/music" and
    // "/music/" both give "/music/a.mp3".
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\'))) {
        folder += QLatin1Char('/');
    }
    return folder + name;
}

bool PLAY_MUSIC(VORA_Table* music) {
    const QString file = musicFileOf(music);
    // With no path to show, the message falls back on the bare file name.
    const QString shown = file.isEmpty() ? fieldText(music, QStringLiteral("Filename")) : file;
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        platform::MsgStop(QStringLiteral("The music file was not found:\n") + shown,
                          QStringLiteral("Play"));
        return false;
    }
    // Must come before the player is made, since Qt reads the variable when it loads its media
    // backend.
    chooseMediaBackend();
    auto state = std::make_shared<PlayerState>();
    state->file = file;
    // Owned here, outlive the window whose controls use them.
    QMediaPlayer player;
    QAudioOutput output;
    // Without a sound device the FFmpeg backend of Qt 6.4 crashes writing
    // to an output that never opened; the player then runs without one, so
    // the file still loads and its position still moves.
    const bool sound = !QMediaDevices::audioOutputs().isEmpty();
    if (sound) {
        player.setAudioOutput(&output);
    }
    definePlayerWindow(music, &player, &output, state);
    // Qt's FFmpeg backend hands FFmpeg the URL percent-encoded, which its
    // file protocol does not decode: any letter beyond ASCII made the file
    // unopenable.  Read through a QFile, the name is the file system's own.
    QFile source(file);
    // The window is already defined by now, so this early return has to release it too.
    if (!source.open(QIODevice::ReadOnly)) {
        platform::releaseWindow(kPlayerWindow);
        platform::MsgStop(QStringLiteral("The music file cannot be played:\n") + file +
                              QStringLiteral("\n") + source.errorString(),
                          QStringLiteral("Play"));
        return false;
    }
    // The data is read from the open QFile, which must therefore stay open for as long as the
    // player uses it; the URL only tells Qt what the media is called.
    player.setSourceDevice(&source, QUrl::fromLocalFile(file));
    player.play();
    // A failure may already have been signalled during the two calls above. Its handler has then
    // released the window, and there is none left to activate.
    if (state->error.isEmpty()) {
        platform::activateModal(kPlayerWindow);
    }
    // Reached however the window was closed, so the window may have been released before.
    player.stop();
    platform::releaseWindow(kPlayerWindow);
    if (!state->error.isEmpty()) {
        platform::MsgStop(QStringLiteral("The music file cannot be played:\n") + file +
                              QStringLiteral("\n") + state->error,
                          QStringLiteral("Play"));
        return false;
    }
    return true;
}
