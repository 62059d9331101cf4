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
#include <array>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "runtime/archive/saver_archive.h"
#include "tests/support/saver_builder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xvfb_server.h"

namespace glowmere::e2e {

using testing::SaverBuilder;
using testing::TempDir;
using testing::XvfbServer;

// A key press must end the show within 300 ms; sanitizer builds run slower code.
#ifdef GLOWMERE_SANITIZED
constexpr int kKeyToEndLimitMs = 1500;
#else
constexpr int kKeyToEndLimitMs = 300;
#endif

struct ToolResult {
    bool finished = false;
    int code = -1;
    QByteArray out;
};

struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<std::array<uint8_t, 3>> pixels;  // r, g, b
    const std::array<uint8_t, 3>& At(int x, int y) const {
        return pixels[static_cast<size_t>(y) * width + x];
    }
};

// Reads a binary PPM (P6), 8 or 16 bits per sample.
inline bool ParsePpm(const QByteArray& data, Screenshot& shot) {
    size_t pos = 0;
    auto token = [&]() -> std::string {
        while (pos < static_cast<size_t>(data.size())) {
            if (std::isspace(static_cast<unsigned char>(data[pos]))) {
                ++pos;
            } else if (data[pos] == '#') {
                while (pos < static_cast<size_t>(data.size()) && data[pos] != '\n')
                    ++pos;
            } else {
                break;
            }
        }
        std::string t;
        while (pos < static_cast<size_t>(data.size()) &&
               !std::isspace(static_cast<unsigned char>(data[pos])))
            t += data[pos++];
        return t;
    };
    if (token() != "P6")
        return false;
    const int w = std::atoi(token().c_str());
    const int h = std::atoi(token().c_str());
    const int maxval = std::atoi(token().c_str());
    ++pos;  // the single blank after the header
    const int bytes = maxval > 255 ? 2 : 1;
    if (w <= 0 || h <= 0 || maxval <= 0)
        return false;
    if (static_cast<size_t>(data.size()) < pos + static_cast<size_t>(w) * h * 3 * bytes)
        return false;
    shot.width = w;
    shot.height = h;
    shot.pixels.resize(static_cast<size_t>(w) * h);
    const auto* p = reinterpret_cast<const uint8_t*>(data.constData()) + pos;
    for (auto& px : shot.pixels) {
        for (int c = 0; c < 3; ++c) {
            px[c] = p[0];  // for 16-bit samples, the high byte
            p += bytes;
        }
    }
    return true;
}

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

class ShowOnXvfb : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!XvfbServer::Available())
            GTEST_SKIP() << "no Xvfb";
        for (const char* tool : {"xdotool", "import", "convert"}) {
            if (QStandardPaths::findExecutable(tool).isEmpty())
                GTEST_SKIP() << "no " << tool;
        }
        std::string why;
        ASSERT_TRUE(xvfb.Start(&why, "1024x768x24")) << why;
        env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", QString::fromStdString(xvfb.display()));
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("TMPDIR", QString::fromStdString(tmp.path()));
        env.remove("XSCREENSAVER_WINDOW");
    }
    void TearDown() override {
        if (saver.state() != QProcess::NotRunning) {
            saver.kill();
            saver.waitForFinished();
        }
    }

    ToolResult Tool(const QString& program, const QStringList& args, int timeoutMs = 10000) {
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

    bool Shoot(Screenshot& shot) {
        const ToolResult r = Tool("import", {"-window", "root", "-depth", "8", "ppm:-"});
        return r.finished && r.code == 0 && ParsePpm(r.out, shot);
    }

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

    // Screenshots until two different pictures have been seen; the colours in order.
    std::vector<std::string> WatchPictures(const QRect& area, int atLeast, int limitMs) {
        std::vector<std::string> seen;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < limitMs && saver.state() == QProcess::Running) {
            Screenshot shot;
            if (Shoot(shot)) {
                const std::string c = Dominant(shot, area, atLeast);
                if (!c.empty() && (seen.empty() || seen.back() != c))
                    seen.push_back(c);
                if (seen.size() >= 2)
                    break;
            }
            QThread::msleep(250);
        }
        return seen;
    }

    // What a run of screenshots saw of the show's picture changes.
    struct ChangesSeen {
        int completed = 0;  // changes whose new picture came to cover the area
        // For the changes 2, 3, ...: how many screenshots showed the old and the new
        // picture at once (change 1 brings the first picture).
        std::vector<int> mixed;
    };

    // Screenshots of `area` while the show brings `colours` in that order, round and
    // round, until `lastChange` changes are complete or `limitMs` has passed. A
    // picture covers the area when 90 % of it has its colour; a screenshot shows a
    // picture when 5 % of it has.
    ChangesSeen WatchChanges(const QRect& area, const std::vector<Colour>& colours, int lastChange,
                             int limitMs) {
        ChangesSeen seen;
        const int n = static_cast<int>(colours.size());
        int current = -1;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < limitMs && saver.state() == QProcess::Running &&
               seen.completed < lastChange) {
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
                    ++seen.mixed.back();
            }
            for (int c = 0; c < n; ++c) {
                if (c != current && counts[c] * 10 >= total * 9) {
                    current = c;
                    if (++seen.completed < lastChange)
                        seen.mixed.push_back(0);
                }
            }
        }
        return seen;
    }

    // Gives `window` the focus and presses a key in it; `since` starts with the key.
    bool PressKey(const QString& window, QElapsedTimer& since) {
        if (Tool("xdotool", {"windowfocus", "--sync", window}).code != 0)
            return false;
        since.start();
        return Tool("xdotool", {"key", "a"}).code == 0;
    }

    // The only visible window named `name`, waited for.
    QString FindWindow(const QStringList& search) {
        const ToolResult r =
            Tool("xdotool", QStringList{"search", "--sync", "--onlyvisible"} + search);
        const QList<QByteArray> ids = r.out.trimmed().split('\n');
        return r.finished && !ids.isEmpty() ? QString::fromLatin1(ids.first()) : QString();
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

    bool EndsWithin(int ms) {
        if (!saver.waitForFinished(ms))
            return false;
        return saver.exitStatus() == QProcess::NormalExit;
    }

    XvfbServer xvfb;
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
        host.start("xmessage", {"-geometry", "400x300+50+60", "host"});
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

    QSize WaitForSize(const QString& preview, const QSize& want) {
        QSize now;
        for (int i = 0; i < 40 && (now = PreviewSize(preview)) != want; ++i)
            QThread::msleep(100);
        return now;
    }

    QProcess host;
    QString hostId;
};

}  // namespace glowmere::e2e
