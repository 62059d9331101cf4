// The settings store: what the programs keep under their application key, on
// QSettings' native format (an INI file under the user's configuration folder).
// The registry key ("Glowmere\") names the organisation; the application's name
// names the file.
#pragma once

#include <memory>
#include <string>

class QSettings;

namespace glowmere {

// The application's registry key, e.g. "Glowmere\". Its text up to the first
// backslash becomes the organisation of every settings store opened afterwards.
void SetRegistryKey(const std::string& key);
std::string GetRegistryKey();

class SettingsStore {
  public:
    // The profile of this application: organisation from the registry key, file
    // named after the application's name (with any '/' or backslash made '_').
    SettingsStore();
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
    // Writes pending changes; false when the file could not be written.
    bool Sync();
    // The file that holds the store.
    std::string FilePath() const;

  private:
    std::unique_ptr<QSettings> settings_;
};

}  // namespace glowmere
