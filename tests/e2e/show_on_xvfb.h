// What the end-to-end tests of the show share: a private X server per test, real
// saver files started as their own processes, screenshots read back as pixels,
// and xdotool for keys and windows.
#pragma once

#include <dirent.h>
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "runtime/archive/saver_archive.h"
#include "tests/support/saver_builder.h"
#include "tests/support/screen_grab.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xvfb_server.h"

namespace glowmere::e2e {

using testing::SaverBuilder;
using testing::TempDir;
using testing::XvfbServer;

// Limits that only catch a hang, each many times what the thing takes on a quiet
// machine; how quickly things happen is measured by the benchmarks under bench/.
// A program asked to end (a key, SIGTERM, its host gone) ends within a second or two.
constexpr int kEndLimitMs = 20000;
// A show brings its next item, or gets through a few of them, within seconds.
constexpr int kShowLimitMs = 120000;
// A saver's window comes up within a second.
constexpr int kWindowLimitMs = 60000;

struct ToolResult {
    bool finished = false;
    int code = -1;
    QByteArray out;
};

using Screenshot = testing::ScreenPixels;

struct Colour {
    const char* name;
    uint8_t r, g, b;
};
// The five pictures: one plain colour each, far apart.
inline const Colour kPictureColours[] = {
    {"red", 255, 0, 0},      {"lime", 0, 255, 0},      {"blue", 0, 0, 255},
    {"yellow", 255, 255, 0}, {"magenta", 255, 0, 255},
};

inline bool Near(const std::array<uint8_t, 3>& px, const Colour& c) {
    return std::abs(px[0] - c.r) < 40 && std::abs(px[1] - c.g) < 40 && std::abs(px[2] - c.b) < 40;
}

// The share of `shot` in `colour`, looking at every `step`-th pixel each way.
inline double ShareOf(const Screenshot& shot, const Colour& colour, int step = 8) {
    int total = 0, hits = 0;
    for (int y = 0; y < shot.height; y += step) {
        for (int x = 0; x < shot.width; x += step) {
            ++total;
            hits += Near(shot.At(x, y), colour) ? 1 : 0;
        }
    }
    return total ? static_cast<double>(hits) / total : 0.0;
}

class ShowOnXvfb : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!XvfbServer::Available())
            GTEST_SKIP() << "no Xvfb";
        for (const char* tool : {"xdotool", "convert"}) {
            if (QStandardPaths::findExecutable(tool).isEmpty())
                GTEST_SKIP() << "no " << tool;
        }
        std::string why;
        ASSERT_TRUE(xvfb.Start(&why, screenSize)) << why;
        ASSERT_TRUE(screen.Open(xvfb.display())) << "cannot read the screen of " << xvfb.display();
        env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", QString::fromStdString(xvfb.display()));
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("TMPDIR", QString::fromStdString(tmp.path()));
        env.remove("XSCREENSAVER_WINDOW");
        // No test listens: a show's sound goes to mpv's null output, as on a
        // machine without a sound card.
        env.insert("GLOWMERE_AUDIO_OUTPUT", "null");
    }
    void TearDown() override {
        if (saver.state() != QProcess::NotRunning) {
            saver.kill();
            saver.waitForFinished();
        }
    }

    ToolResult Tool(const QString& program, const QStringList& args, int timeoutMs = 30000) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(program, args);
        ToolResult r;
        r.finished = p.waitForFinished(timeoutMs);
        if (!r.finished) {
            p.kill();
            p.waitForFinished();
        }
        r.code = p.exitCode();
        r.out = p.readAllStandardOutput();
        return r;
    }

    // A plain JPEG of one colour, made with ImageMagick.
    std::string MakeJpeg(const Colour& c, const char* size = "320x240") {
        const std::string file = dir.File(std::string(c.name) + ".jpg");
        const QString fill = QString::asprintf("xc:#%02x%02x%02x", c.r, c.g, c.b);
        EXPECT_EQ(
            Tool("convert", {"-size", size, fill, "-quality", "95", QString::fromStdString(file)})
                .code,
            0);
        return file;
    }

    // The saver of the task: five plain pictures, two short texts and a footer line.
    std::string MakeSaver() {
        SaverBuilder b;
        for (const Colour& c : kPictureColours)
            b.AddFile(MakeJpeg(c));
        TextParams text;
        text.Duration = 1500;
        text.Height = -24;
        b.AddText("First words", text).AddText("Second words", text);
        b.strings()[SaverName] = "Colours";
        b.strings()[FooterText] = "Colours $$TIME";
        b.settings().PictureDelay = 1;
        b.settings().PictureTransitionTime = 1;
        const std::string path = dir.File("Colours.scr");
        EXPECT_EQ(b.Write(path), ArcOk);
        return path;
    }

    // `inChild` runs in the saver's process between fork and exec (a resource
    // limit, for one).
    void StartSaver(const std::string& path, const QStringList& args,
                    std::function<void()> inChild = {}) {
        if (inChild)
            saver.setChildProcessModifier(inChild);
        saver.setProcessEnvironment(env);
        saver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        saver.start(QString::fromStdString(path), args);
        ASSERT_TRUE(saver.waitForStarted());
    }

    bool Shoot(Screenshot& shot) { return screen.Grab(shot); }

    // The picture colour that covers most of the area, or "" when none covers much.
    static std::string Dominant(const Screenshot& shot, const QRect& area, int atLeast) {
        std::map<std::string, int> counts;
        for (int y = area.top(); y <= area.bottom(); y += 2)
            for (int x = area.left(); x <= area.right(); x += 2)
                for (const Colour& c : kPictureColours)
                    if (Near(shot.At(x, y), c))
                        ++counts[c.name];
        std::string best;
        int most = atLeast / 4;  // every fourth pixel is looked at
        for (const auto& [name, n] : counts) {
            if (n >= most) {
                most = n;
                best = name;
            }
        }
        return best;
    }

    // Screenshots until `wanted` different pictures have been seen one after the
    // other, or `limitMs` has passed; the colours in order.
    std::vector<std::string> WatchPictures(const QRect& area, int atLeast, int limitMs,
                                           size_t wanted = 2) {
        std::vector<std::string> seen;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < limitMs && saver.state() == QProcess::Running) {
            Screenshot shot;
            if (Shoot(shot)) {
                const std::string c = Dominant(shot, area, atLeast);
                if (!c.empty() && (seen.empty() || seen.back() != c))
                    seen.push_back(c);
                if (seen.size() >= wanted)
                    break;
            }
            QThread::msleep(250);
        }
        return seen;
    }

    // What a run of screenshots saw of the show's picture changes.
    struct ChangesSeen {
        int completed = 0;  // changes whose new picture came to cover the area
        // For the completed changes 2, 3, ...: how many screenshots showed the old and
        // the new picture at once (change 1 brings the first picture).
        std::vector<int> mixed;

        // The changes seen drawn: in at least two screenshots between their pictures.
        int Drawn() const {
            return static_cast<int>(
                std::count_if(mixed.begin(), mixed.end(), [](int m) { return m >= 2; }));
        }
    };

    // Screenshots of `area` while the show brings `colours` in that order, round and
    // round, until at least `changes` changes are complete and `drawn` of them were
    // seen drawn, or `limitMs` has passed. How many screenshots fall into one
    // transition depends on how busy the machine is, so the watch goes on over as
    // many changes as it takes. A picture covers the area when 90 % of it has its
    // colour; a screenshot shows a picture when 5 % of it has.
    ChangesSeen WatchChanges(const QRect& area, const std::vector<Colour>& colours, int changes,
                             int drawn, int limitMs) {
        ChangesSeen seen;
        const int n = static_cast<int>(colours.size());
        int current = -1;
        int mixedNow = 0;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < limitMs && saver.state() == QProcess::Running &&
               (seen.completed < changes || seen.Drawn() < drawn)) {
            Screenshot shot;
            if (!Shoot(shot))
                continue;
            std::vector<int> counts(colours.size(), 0);
            int total = 0;
            for (int y = area.top(); y <= area.bottom() && y < shot.height; y += 4) {
                for (int x = area.left(); x <= area.right() && x < shot.width; x += 4) {
                    ++total;
                    for (int c = 0; c < n; ++c)
                        counts[c] += Near(shot.At(x, y), colours[c]) ? 1 : 0;
                }
            }
            if (total == 0)
                continue;
            if (current >= 0) {
                const int next = (current + 1) % n;
                if (counts[current] * 20 >= total && counts[next] * 20 >= total)
                    ++mixedNow;
            }
            for (int c = 0; c < n; ++c) {
                if (c != current && counts[c] * 10 >= total * 9) {
                    if (current >= 0)
                        seen.mixed.push_back(mixedNow);
                    mixedNow = 0;
                    current = c;
                    ++seen.completed;
                }
            }
            QThread::msleep(20);
        }
        return seen;
    }

    // Gives `window` the focus and presses a key in it.
    bool PressKey(const QString& window) {
        if (Tool("xdotool", {"windowfocus", "--sync", window}).code != 0)
            return false;
        return Tool("xdotool", {"key", "a"}).code == 0;
    }

    // The first visible window that `search` finds, waited for; "" when none came
    // within kWindowLimitMs. xdotool's own waiting gives up when a window goes away
    // while it looks (as a dialog does when the next one comes), so it is asked again.
    QString FindWindow(const QStringList& search) {
        QElapsedTimer t;
        t.start();
        do {
            const ToolResult r = Tool("xdotool", QStringList{"search", "--onlyvisible"} + search);
            const QByteArray first = r.out.trimmed().split('\n').first();
            if (r.finished && r.code == 0 && !first.isEmpty())
                return QString::fromLatin1(first);
            QThread::msleep(100);
        } while (t.elapsed() < kWindowLimitMs);
        return QString();
    }

    // The savers' private temporary folders under their TMPDIR.
    std::vector<std::string> TempFolders() {
        std::vector<std::string> out;
        if (DIR* d = ::opendir(tmp.path().c_str())) {
            while (const dirent* e = ::readdir(d)) {
                const std::string name = e->d_name;
                if (name.rfind("glowmere-", 0) == 0)
                    out.push_back(tmp.File(name));
            }
            ::closedir(d);
        }
        return out;
    }

    // True when the saver ends, normally, within `ms`.
    bool EndsWithin(int ms = kEndLimitMs) {
        if (!saver.waitForFinished(ms))
            return false;
        return saver.exitStatus() == QProcess::NormalExit;
    }

    // The private server's screen; a fixture may choose another before SetUp.
    std::string screenSize = "1024x768x24";
    XvfbServer xvfb;
    testing::ScreenGrabber screen;
    TempDir dir;
    TempDir tmp;
    QProcessEnvironment env;
    QProcess saver;
};

class PreviewOnXvfb : public ShowOnXvfb {
  protected:
    void SetUp() override {
        ShowOnXvfb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (QStandardPaths::findExecutable("xmessage").isEmpty())
            GTEST_SKIP() << "no xmessage";
        // Any plain window of another program serves as the host.
        host.setProcessEnvironment(env);
        host.start("xmessage", QStringList{"-geometry", hostGeometry, "-bw", "0"} + hostColours +
                                   QStringList{"host"});
        ASSERT_TRUE(host.waitForStarted());
        hostId = FindWindow({"--classname", "xmessage"});
        ASSERT_FALSE(hostId.isEmpty());
    }
    void TearDown() override {
        if (host.state() != QProcess::NotRunning) {
            host.kill();
            host.waitForFinished();
        }
        ShowOnXvfb::TearDown();
    }

    // The size of the preview's window, or an empty size.
    QSize PreviewSize(const QString& preview) {
        const ToolResult r = Tool("xdotool", {"getwindowgeometry", preview});
        const QString out = QString::fromLatin1(r.out);
        const int at = out.indexOf("Geometry: ");
        if (at < 0)
            return QSize();
        const QStringList wh = out.mid(at + 10).section('\n', 0, 0).split('x');
        return wh.size() == 2 ? QSize(wh[0].toInt(), wh[1].toInt()) : QSize();
    }

    // The preview's size once it is `want`, or its last size when it did not
    // become that within kWindowLimitMs.
    QSize WaitForSize(const QString& preview, const QSize& want) {
        QSize now;
        QElapsedTimer t;
        t.start();
        while ((now = PreviewSize(preview)) != want && t.elapsed() < kWindowLimitMs)
            QThread::msleep(100);
        return now;
    }

    // Where the host window is, how large, and its colours (xmessage's options); a
    // fixture may choose others before SetUp.
    QString hostGeometry = "400x300+50+60";
    QStringList hostColours;
    QProcess host;
    QString hostId;
};

}  // namespace glowmere::e2e
