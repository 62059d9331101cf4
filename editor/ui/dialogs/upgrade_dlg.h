// CUpgradeDlg: tells that the maker's server offers a newer version, with a link to
// the download page. The version text comes from the server and is shown as it
// is, never read as markup.
#pragma once

#include <QDialog>

#include "editor/document/upgrade_check.h"

class QLabel;

namespace glowmere {

class UrlOpener;

class CUpgradeDlg : public QDialog {
    Q_OBJECT
  public:
    // `notice.Text` is "New version ... found." already filled in.
    CUpgradeDlg(const UpgradeNotice& notice, UrlOpener& opener, QWidget* owner = nullptr);

    QLabel* VersionText() const { return text_; }
    QLabel* Link() const { return link_; }

  private:
    UrlOpener& opener_;
    QLabel* text_;  // control 1027
    QLabel* link_;  // control 1029
};

}  // namespace glowmere
