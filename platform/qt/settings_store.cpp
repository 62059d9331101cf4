/*
 * Keeps per-application settings in QSettings' native format, either in a profile chosen by
 * organisation and application name or in an explicit file. A process-wide registry key, guarded
 * by a mutex, is stored for later lookup and also sets the Qt organisation name from its text
 * before the first backslash. Every read and write addresses a "section/key" path. RemoveAll
 * clears the values, syncs, and then deletes the backing file.
 */
#include "platform/qt/settings_store.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <mutex>

namespace glowmere {
namespace {

// Guards g_registry_key, so SetRegistryKey and GetRegistryKey can be called from different
// threads.
std::mutex g_key_lock;
std::string g_registry_key;

QString Organisation(const std::string& registryKey) {
    // When there is no backslash, find returns npos and the whole key is used; "Glowmere\" gives
    // "Glowmere".
    return QString::fromStdString(registryKey.substr(0, registryKey.find('\\')));
}

// The application's name comes from the show and names the profile's file: it
// must not lead out of the organisation's folder.
QString ProfileName(const std::string& applicationName) {
    QString name = QString::fromStdString(applicationName);
    // "a/b\c" becomes "a_b_c", so the name cannot add a folder level.
    name.replace('/', '_').replace('\\', '_');
    return name;
}

QString Key(const std::string& section, const std::string& key) {
    // QSettings reads '/' as a group separator, so "Display" and "Speed" become key Speed in group
    // Display.
    return QString::fromStdString(section) + '/' + QString::fromStdString(key);
}

}  // namespace

void SetRegistryKey(const std::string& key) {
    {
        std::lock_guard<std::mutex> guard(g_key_lock);
        g_registry_key = key;
    }
    QCoreApplication::setOrganizationName(Organisation(key));
}

std::string GetRegistryKey() {
    std::lock_guard<std::mutex> guard(g_key_lock);
    return g_registry_key;
}

SettingsStore::SettingsStore(const std::string& registryKey, const std::string& applicationName)
    : settings_(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                            Organisation(registryKey),
                                            ProfileName(applicationName))) {}

SettingsStore::SettingsStore(const std::string& filePath)
    : settings_(
          std::make_unique<QSettings>(QString::fromStdString(filePath), QSettings::NativeFormat)) {}

SettingsStore::~SettingsStore() = default;

bool SettingsStore::ReadInt(const std::string& section, const std::string& key, int& value) const {
    const QVariant v = settings_->value(Key(section, key));
    bool ok = false;
    const int i = v.toInt(&ok);
    // A missing key, or text that does not parse as an int, returns false and leaves `value` as it
    // was.
    if (v.isValid() && ok) {
        value = i;
        return true;
    }
    return false;
}

bool SettingsStore::ReadString(const std::string& section, const std::string& key,
                               std::string& value) const {
    const QVariant v = settings_->value(Key(section, key));
    if (!v.isValid()) {
        return false;
    }
    // Any stored value that converts to text is returned, numbers included.
    value = v.toString().toStdString();
    return true;
}

void SettingsStore::WriteInt(const std::string& section, const std::string& key, int value) {
    settings_->setValue(Key(section, key), value);
}

void SettingsStore::WriteString(const std::string& section, const std::string& key,
                                const std::string& value) {
    settings_->setValue(Key(section, key), QString::fromStdString(value));
}

void SettingsStore::RemoveValue(const std::string& section, const std::string& key) {
    settings_->remove(Key(section, key));
}

void SettingsStore::RemoveSection(const std::string& section) {
    // Removing the group name removes every key under it.
    settings_->remove(QString::fromStdString(section));
}

bool SettingsStore::RemoveAll() {
    settings_->clear();
    // Syncing first writes out the cleared state, so the file checked next is current.
    settings_->sync();
    const QString file = settings_->fileName();
    // A file that is already gone counts as success.
    return !QFile::exists(file) || QFile::remove(file);
}

bool SettingsStore::Sync() {
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

std::string SettingsStore::FilePath() const {
    return settings_->fileName().toStdString();
}

}  // namespace glowmere
