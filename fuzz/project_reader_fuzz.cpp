// A project file from arbitrary bytes, through the editor's whole reader: format
// detection, every version's layout, the text object array, the path helper and
// the conversion of Windows texts. A file that loads must also write again and
// read back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "editor/document/kwel_doc.h"
#include "tests/doubles/dialogs/scripted_dialog_service.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace glowmere;
    static const std::string kPath = "/nonexistent/glowmere-fuzz/show.lvx";

    // No script: every question is answered as if the user cancelled it.
    ScriptedDialogService dialogs;
    CKwelDoc doc(dialogs);
    if (!doc.LoadProjectBytes(std::vector<uint8_t>(data, data + size), kPath))
        return 0;
    ProjectArchive first(kPath);
    doc.Serialize(first);

    CKwelDoc again(dialogs);
    if (!again.LoadProjectBytes(first.Data(), kPath))
        std::abort();
    ProjectArchive second(kPath);
    again.Serialize(second);
    if (second.Data() != first.Data())
        std::abort();
    return 0;
}
