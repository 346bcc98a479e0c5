// Tests of the layers below the widgets run under a core application, so
// that a widget slipping into them fails to link.
#ifdef LUMBREL_TEST_CORE
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#else
#include <QApplication>
using TestApplication = QApplication;
#endif
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Every test starts with nothing remembered from an earlier one.
class ForgetSettings : public ::testing::EmptyTestEventListener {
public:
    explicit ForgetSettings(QString folder) : folder_(std::move(folder)) {}
    void OnTestStart(const ::testing::TestInfo&) override {
        QDir(folder_).removeRecursively();
        QDir().mkpath(folder_);
    }

private:
    QString folder_;
};

// A warning logged during a test fails it: a control read by a wrong name,
// a painter on a dead device or a failed print would otherwise pass as an
// empty value.  A test that expects a warning installs its own handler.
QtMessageHandler previousHandler = nullptr;

void failOnWarning(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (previousHandler) {
        previousHandler(type, context, text);
    }
    // Not ours: the offscreen platform says what it cannot do (opacity,
    // raise), the sound service that a test machine lacks, and Qt's own
    // subsystems (image readers given broken pictures on purpose) log under
    // their categories.
    const bool platformNoise = text.startsWith(QLatin1String("This plugin does not support")) ||
                               text.startsWith(QLatin1String("PulseAudioService:")) ||
                               QByteArray(context.category).startsWith("qt.");
    if ((type == QtWarningMsg || type == QtCriticalMsg) && !platformNoise &&
        ::testing::UnitTest::GetInstance()->current_test_info() != nullptr) {
        ADD_FAILURE() << "Warning logged: " << text.toStdString();
    }
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                    : qgetenv("QT_QPA_PLATFORM"));
    TestApplication app(argc, argv);
    // What the program remembers between runs goes to a folder of this
    // process: never the user's settings, never another test's.
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ForgetSettings(settings.path()));
    previousHandler = qInstallMessageHandler(&failOnWarning);
    return RUN_ALL_TESTS();
}
