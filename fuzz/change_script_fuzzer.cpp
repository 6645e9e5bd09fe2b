// The change script on arbitrary scripts, with the files it names served
// from memory: a run ends with a message or at its end, and leaves every
// record it touched consistent; when the input asks, the result is saved and
// loaded back, and must come back whole or be refused.

#include "support/scripted_platform.h"
#include "script/change_script.h"
#include "script_case.h"
#include "state_checks.h"

using namespace zelm;
using fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const EditorState& base = fuzz::commandState();
    static fuzz::RunState run(base);
    EditorState& state = run.fresh();
    const auto input = fuzz::ScriptCase::parse({data, size});

    ScriptedPlatform platform;
    platform.setMemoryOnly(true);
    const std::filesystem::path folder = "/fuzz";
    for (const fuzz::NamedFile& file : input.files) platform.putFile(folder / file.name, file.bytes);

    const Status ran = runScript(state, platform, input.script, folder).status();
    if (!ran) require(!ran.message().empty(), "a failed run without a message");
    require(platform.saveRequests().empty() && platform.openRequests().empty(), "a script asked a dialog");
    fuzz::checkChangedRecords(run);
    if (input.saveAndReload) fuzz::checkSaveAndReload(run);
    return 0;
}
