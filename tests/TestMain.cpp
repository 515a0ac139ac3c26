// Test program start: a fresh home with its own XDG folders for this process, a headless QApplication for
// the widget and drawing tests, then every test.
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Nothing a test writes (first-start data copy, registry stand-in, zone cache) outlives the process
    // or touches the user's folders.
    QTemporaryDir home(QDir::tempPath() + "/vantor-test-home-XXXXXX");
    if (!home.isValid()) return 1;
    const QByteArray root = home.path().toLocal8Bit();
    for (const auto& [name, sub] : {std::pair{"HOME", ""},
                                    {"XDG_CONFIG_HOME", "/config"},
                                    {"XDG_DATA_HOME", "/data"},
                                    {"XDG_CACHE_HOME", "/cache"},
                                    {"XDG_RUNTIME_DIR", "/run"}})
        ::setenv(name, (root + sub).constData(), 1);
    QDir(home.path()).mkpath("run");
    QFile::setPermissions(home.path() + "/run",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
