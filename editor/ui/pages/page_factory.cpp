#include "editor/ui/pages/page_factory.h"

#include "editor/ui/pages/my_page.h"
#include "editor/ui/pages/page1set.h"
#include "editor/ui/pages/page3snd.h"
#include "editor/ui/pages/page4avi.h"
#include "editor/ui/pages/page5txt.h"
#include "editor/ui/pages/page2img.h"
#include "editor/ui/pages/page6swf.h"

namespace glowmere {

std::unique_ptr<CMyPage> CreateWizardPage(int templateId, PageHost& host) {
    // One line per page: each page's own class takes the place of the plain base.
    switch (templateId) {
        case 107:  // CPage1set, General information
            return std::make_unique<CPage1set>(host);
        case 131:  // CPage2img, pictures
            return std::make_unique<CPage2img>(host);
        case 132:  // CPage3snd, sound and music
            return std::make_unique<CPage3snd>(host);
        case 157:  // CPage4avi, movies
            return std::make_unique<CPage4avi>(host);
        case 136:  // CPage5txt, text and banners
            return std::make_unique<CPage5txt>(host);
        case 191:  // CPage6swf, Flash
            return std::make_unique<CPage6swf>(host);
        default:
            return nullptr;
    }
}

}  // namespace glowmere
