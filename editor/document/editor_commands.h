// The editor's command numbers: menu items, keys and buttons of the main window
// send these; the window's command table (editor/ui/main_wizard_commands.cpp) says
// what each one runs and when it is enabled.
#pragma once

namespace glowmere::command {

inline constexpr int FileNew = 57600;
inline constexpr int FileOpen = 57601;
inline constexpr int FileSave = 57603;
inline constexpr int FileSaveAs = 32774;
inline constexpr int TestSaver = 32810;  // File menu
inline constexpr int TestButton = 105;
inline constexpr int BuildSaver = 32785;  // File menu and F9
inline constexpr int BuildButton = 101;
inline constexpr int SetAsDefault = 32798;
inline constexpr int BuildAndMail = 32792;
// The recent projects, one command per entry.
inline constexpr int RecentFirst = 57616;
inline constexpr int RecentLast = 57619;
inline constexpr int Exit = 32776;
// The six pages, in page order.
inline constexpr int PageFirst = 32777;
inline constexpr int PageLast = 32782;
inline constexpr int AddFiles = 32801;
inline constexpr int AddFilesToo = 32799;
inline constexpr int PreviousButton = 102;
inline constexpr int NextButton = 103;
inline constexpr int OnlineHelp = 32806;
inline constexpr int EmailSupport = 32796;
inline constexpr int VisitWebsite = 32794;
inline constexpr int WebPageMore = 32793;
inline constexpr int WebPageHelp = 32807;
inline constexpr int About = 32786;
inline constexpr int CheckUpgrade = 32795;
inline constexpr int TipOfTheDay = 32797;
inline constexpr int HelpStart = 32808;
inline constexpr int HelpSearch = 32809;

}  // namespace glowmere::command
