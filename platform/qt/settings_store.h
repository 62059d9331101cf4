// The settings store: what the programs keep under their application key, on
// QSettings' native format (an INI file under the user's configuration folder).
// The key a program is given ("Glowmere\") names the organisation, and so the
// folder; the application's name names the file. It lives with the Qt layers because QSettings is
// what reads and writes it.
#pragma once

#include <memory>
#include <string>

class QSettings;

namespace glowmere {

// The program's settings key, e.g. "Glowmere\", under which a profile store is
// opened (its folder under the user's configuration folder). Its text up to the first backslash
// also becomes the Qt application's organisation.
void SetRegistryKey(const std::string& key);
std::string GetRegistryKey();

class SettingsStore {
  public:
    // The profile of an application: organisation from `registryKey` (its text up
    // to the first backslash), file named after `applicationName` (with any '/' or
    // backslash made '_'). Whatever name the running program has set does not count.
    SettingsStore(const std::string& registryKey, const std::string& applicationName);
    // A store in the given file (tests, and files that are not a profile).
    explicit SettingsStore(const std::string& filePath);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // True and the value when `section`/`key` holds one that reads as asked.
    bool ReadInt(const std::string& section, const std::string& key, int& value) const;
    bool ReadString(const std::string& section, const std::string& key, std::string& value) const;
    void WriteInt(const std::string& section, const std::string& key, int value);
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    // Removes one value; nothing when there is none.
    void RemoveValue(const std::string& section, const std::string& key);
    // Removes a whole section with its keys.
    void RemoveSection(const std::string& section);
    // Removes every value and the store's file, as a key is deleted with all its
    // subkeys; true when no file is left.
    bool RemoveAll();
    // Writes pending changes; false when the file could not be written.
    bool Sync();
    // The file that holds the store.
    std::string FilePath() const;

  private:
    std::unique_ptr<QSettings> settings_;
};

}  // namespace glowmere
