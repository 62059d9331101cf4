// The six wizard pages, made by form number.
#pragma once

#include <memory>

namespace glowmere {

class CMyPage;
class PageHost;

// The page made from form `templateId` (107, 131, 132, 157, 136 or 191); null for
// any other number.
std::unique_ptr<CMyPage> CreateWizardPage(int templateId, PageHost& host);

}  // namespace glowmere
