#include "batch/batch_front_end.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/cp932.h"
#include "base/messages.h"
#include "base/near_miss.h"
#include "catalogue/rom_file.h"
#include "catalogue/rom_writer.h"
#include "batch/batch_reports.h"
#include "commands/image_diff.h"
#include "commands/info_command.h"
#include "commands/operations.h"
#include "front/dispatch.h"
#include "text/text_encoding.h"
#include "platform/file_path.h"
#include "platform/native_files.h"

namespace zelm {
namespace {

struct Step {
    Operation operation;
    std::string path;
    TextEncoding encoding = TextEncoding::Cp932;  // a text export's
    std::optional<SaveForm> saveForm;              // --save-patch: the patch its name asks for
    bool printsFill = false;  // `--info`: the fill report of the state at this step
};

// A text of the batch front end: the terminal takes UTF-8.
std::string batchText(MessageId id) { return messageText(id); }
std::string batchText(MessageId id, const std::string& value) {
    return messageText(id, value);
}
std::string batchText(MessageId id, const std::string& first, const std::string& second) {
    return messageText(id, first, second);
}
std::string batchText(MessageId id, const std::string& first, const std::string& second, const std::string& third) {
    return messageText(id, first, second, third);
}

// Thrown by `orderedSteps` for a line that CLI11 accepted but that makes no valid step: a kind
// without a path, an unknown kind, or a patch path of no known form. Its text is already UTF-8,
// and `runBatch` answers it with the help and status 2.
class UsageError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The spellings of --encoding; it applies to the text exports after it.
const std::map<std::string, TextEncoding>& encodingNames() {
    // The spellings must match the list checked for `--encoding` in `runBatch`. A word let through
    // there but absent here would make `at` throw `std::out_of_range`, which `runBatch` does not
    // catch.
    static const std::map<std::string, TextEncoding> names = {
        {"cp932", TextEncoding::Cp932}, {"utf-8", TextEncoding::Utf8}, {"utf-8-bom", TextEncoding::Utf8WithBom}};
    return names;
}

// The long names of the options of `app`, for "did you mean": a letter
// after one dash is one edit from every other and would mean nothing.
std::vector<std::string> optionNamesOf(const CLI::App& app) {
    std::vector<std::string> names;
    for (const CLI::Option* option : app.get_options()) {
        for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
    }
    return names;
}

UsageError unknownOption(const std::string& typed, const CLI::App& app) {
    if (auto meant = wordMeant(typed, optionNamesOf(app))) {
        return UsageError(batchText(MessageId::BatchUnknownOptionMeant, typed, *meant));
    }
    return UsageError(batchText(MessageId::BatchUnknownOption, typed));
}

// A word that stands where an option may: "-" alone and numbers are values.
bool looksLikeOption(std::string_view word) {
    if (word.size() < 2 || word[0] != '-') return false;
    const char second = word[1];
    return !(second >= '0' && second <= '9') && second != '.';
}

// Puts the steps back in the order they were typed.
std::vector<Step> orderedSteps(CLI::App& run, CLI::Option* exportOption, CLI::Option* importOption,
                               CLI::Option* scriptOption, CLI::Option* saveOption, CLI::Option* reloadOption,
                               CLI::Option* savePatchOption, CLI::Option* infoOption) {
    std::vector<Step> steps;
    std::map<const CLI::Option*, std::size_t> used;
    const CLI::Option* encodingOption = run.get_option("--encoding");
    TextEncoding encoding = TextEncoding::Cp932;
    for (const CLI::Option* option : run.parse_order()) {
        const auto& results = option->results();
        if (option == encodingOption) {
            const std::size_t at = used[option]++;
            if (at < results.size()) encoding = encodingNames().at(results.at(at));
            continue;
        }
        // CLI11 lists an option once for each value it took; a step is taken
        // when its first value comes up, so that steps keep the order typed.
        const bool twoValues = option == exportOption || option == importOption;
        const std::size_t at = used[option]++;
        if (at >= results.size() || (twoValues && at % 2 != 0)) continue;
        if (twoValues) {
            if (at + 1 >= results.size()) throw UsageError(batchText(MessageId::BatchNeedsKindAndPath, option->get_name()));
            const std::string kind = results.at(at);
            const std::string path = results.at(at + 1);
            const auto found = option == exportOption ? exportOperationOf(kind) : importOperationOf(kind);
            if (!found) {
                const std::vector<std::string> words = option == exportOption ? exportWords() : importWords();
                if (auto meant = wordMeant(kind, words)) {
                    throw UsageError(batchText(MessageId::BatchUnknownKindMeant, option->get_name(), kind, *meant));
                }
                throw UsageError(batchText(MessageId::BatchUnknownKind, option->get_name(), kind));
            }
            steps.push_back({*found, path, writesTextEncoding(*found) ? encoding : TextEncoding::Cp932, std::nullopt});
        } else {
            if (option == infoOption) {
                steps.push_back({Operation::None, "", TextEncoding::Cp932, std::nullopt, true});
                continue;
            }
            const std::string path = results.at(at);
            if (option == savePatchOption) {
                // The save of --save, written as the patch its file name asks for.
                const auto form = patchFormForPath(pathFromUtf8(path));
                if (!form) throw UsageError(batchText(MessageId::BatchPatchExtension, path));
                steps.push_back({Operation::SaveRom, path, TextEncoding::Cp932, form});
                continue;
            }
            Operation operation = option == scriptOption   ? Operation::RunChangeScript
                                  : option == saveOption   ? Operation::SaveRom
                                  : option == reloadOption ? Operation::ReloadRom
                                                           : Operation::None;
            if (operation == Operation::None) continue;
            steps.push_back({operation, path, TextEncoding::Cp932, std::nullopt});
        }
    }
    return steps;
}

// Runs one step's operation on the file it names. A save writes the form its
// name asks for (.bps, .ips), else the image.
OperationResult runStep(EditorState& state, FileAccess& files, const Step& step, const std::filesystem::path& path) {
    OperationAnswer answer{path, step.encoding};
    if (step.operation == Operation::SaveRom) {
        answer.saveForm = step.saveForm ? *step.saveForm : patchFormForPath(path).value_or(SaveForm::Image);
    }
    return runOperationWith(step.operation, state, files, answer);
}

// The words of diff's --kind, from the table of kinds.
std::vector<std::string> kindWordsOfDiff() {
    std::vector<std::string> words;
    for (DiffKind kind : allDiffKinds()) words.push_back(diffKindWord(kind));
    return words;
}

// The words of a list as the help writes them: "faces|units", "names, texts".
std::string joined(const std::vector<std::string>& words, std::string_view between) {
    std::string text;
    for (const std::string& word : words) {
        if (!text.empty()) text += between;
        text += word;
    }
    return text;
}

// A message goes to standard error as UTF-8.
void printMessage(std::ostream& errors, std::string_view message) {
    errors << message << '\n';
    errors.flush();
}

int runStepsOn(EditorState& state, const std::string& image, const std::vector<Step>& steps, std::ostream& out,
               std::ostream& errors) {
    FileAccess files;
    if (Status opened = openRom(state, files, pathFromUtf8(image)); !opened) {
        printMessage(errors, opened.message());
        return 1;
    }
    for (const Step& step : steps) {
        if (step.printsFill) {
            out << formatStateFill(state);
            out.flush();
            continue;
        }
        // A dialog never returns a path that names no file; the command line can.
        const std::filesystem::path path = pathFromUtf8(step.path);
        if (auto problem = pathProblem(path)) {
            printMessage(errors, failureText(withFileName(*problem, fileNameText(utf8FromPath(path)))));
            return 1;
        }
        if (const OperationResult ran = runStep(state, files, step, chosenFileFromPath(path).fullPath); !ran) {
            printMessage(errors, ran.message());
            return 1;
        }
    }
    return 0;
}

// Whether a step may write a patch, which starts from the bytes as loaded.
bool writesPatch(const Step& step) {
    return step.operation == Operation::SaveRom &&
           (patchFormForPath(pathFromUtf8(step.path)).has_value() || step.saveForm.has_value());
}

int runSteps(const std::string& image, const std::vector<Step>& steps, std::ostream& out, std::ostream& errors,
             BatchEnd end) {
    auto state = std::make_unique<EditorState>();
    // Decided from the whole list before the image is opened: a patch at the end needs the bytes
    // as loaded, and by then earlier imports may have changed the state. An empty list gives
    // false.
    state->keepsLoadedImage = std::any_of(steps.begin(), steps.end(), writesPatch);
    const int status = runStepsOn(*state, image, steps, out, errors);
    // For any other `end`, `state` keeps ownership and frees the editor state on return.
    if (end == BatchEnd::ProcessEnds) {
        // On purpose: the process ends now and takes its memory back whole.
        [[maybe_unused]] EditorState* const leftToTheProcess = state.release();
    }
    return status;
}

const char* const kBatchSubcommands[] = {"run", "sample", "info", "diff"};

bool isBatchSubcommand(const std::string& word) {
    return std::find(std::begin(kBatchSubcommands), std::end(kBatchSubcommands), word) != std::end(kBatchSubcommands);
}

// A file that exists, or a word with a dot or a folder separator in it, as
// file names mostly have and subcommands never do.
bool namesOrLooksLikeAFile(const std::string& word) {
    std::error_code error;
    return word.find_first_of("./\\") != std::string::npos || std::filesystem::exists(pathFromUtf8(word), error);
}

}  // namespace

bool isBatchInvocation(int argc, const char* const* argv) {
    if (argc < 2) return false;
    const std::string first = argv[1];
    if (first == "view") return false;
    if (isBatchSubcommand(first) || first.starts_with("-")) return true;
    // Anything else is the dialog's image when it is one, or could be one;
    // a mistyped subcommand is a usage error, and never opens a window.
    return !namesOrLooksLikeAFile(first);
}

int runBatch(int argc, const char* const* argv, std::ostream& out, std::ostream& errors, BatchEnd end) {
    CLI::App app{batchText(MessageId::HelpProgram)};
    app.name("zelm");
    // Options are written "--name" everywhere: on Windows too, an argument
    // starting with "/" is a path (CLI11 would take "/name" as an option there).
    app.allow_windows_style_options(false);
    if (chosenLanguage() == Language::Japanese) {
        // CLI11's own words of the help; subcommands take the formatter and
        // the option group as they are made.
        auto formatter = std::make_shared<CLI::Formatter>();
        formatter->label("Usage", batchText(MessageId::HelpUsageLabel));
        formatter->label("OPTIONS", batchText(MessageId::HelpOptionsLabel));
        formatter->label("SUBCOMMAND", batchText(MessageId::HelpSubcommandLabel));
        formatter->label("SUBCOMMANDS", batchText(MessageId::HelpSubcommandLabel));
        formatter->label("REQUIRED", batchText(MessageId::HelpRequiredLabel));
        formatter->label("Positionals", batchText(MessageId::HelpPositionalsLabel));
        app.formatter(formatter);
        app.option_defaults()->group(batchText(MessageId::HelpOptionsLabel));
    }
    app.set_help_flag("-h,--help", batchText(MessageId::HelpHelpFlag));
    app.set_version_flag("--version", std::string("zelm ") + ZELM_VERSION_TEXT, batchText(MessageId::HelpVersionFlag));
    // Each subcommand in the translated group, with its own help flag in the
    // translated option group.
    const std::string subcommandGroup = chosenLanguage() == Language::Japanese
                                            ? batchText(MessageId::HelpSubcommandLabel)
                                            : std::string("Subcommands");
    auto subcommand = [&](const char* name, MessageId description) {
        CLI::App* added = app.add_subcommand(name, batchText(description));
        added->group(subcommandGroup);
        added->set_help_flag("-h,--help", batchText(MessageId::HelpHelpFlag));
        return added;
    };
    app.require_subcommand(1);

    CLI::App* run = subcommand("run", MessageId::HelpRun);
    std::string image;
    run->add_option("IMAGE", image, batchText(MessageId::HelpRunImage))->required();
    // A step: an option that may stand many times, each value kept in the order typed.
    auto step = [run](const char* name, const std::string& help, const char* typeName, int values = 1) {
        CLI::Option* option = run->add_option(name)->description(help)->type_name(typeName);
        if (values != 1) option->expected(values);
        return option->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    };
    // The KIND words come from the table of the operations.
    auto* exportOption = step("--export", batchText(MessageId::HelpExport, joined(exportWords(), "|")), "KIND PATH", 2);
    step("--encoding", batchText(MessageId::HelpEncoding), "ENCODING")
        ->check(CLI::IsMember({"cp932", "utf-8", "utf-8-bom"}));
    auto* importOption = step("--import", batchText(MessageId::HelpImport, joined(importWords(), "|")), "KIND PATH", 2);
    auto* scriptOption = step("--script", batchText(MessageId::HelpScript), "PATH");
    auto* savePatchOption = step("--save-patch", batchText(MessageId::HelpSavePatch), "PATH");
    auto* saveOption = step("--save", batchText(MessageId::HelpSave), "PATH");
    auto* reloadOption = step("--reload", batchText(MessageId::HelpReload), "PATH");
    auto* infoOption = run->add_flag("--info")
                           ->description(batchText(MessageId::HelpInfoStep))
                           ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);

    CLI::App* sample = subcommand("sample", MessageId::HelpSample);
    std::string samplePath;
    unsigned long long seed = 1;
    std::string paletteLayout = "shared";
    sample->add_option("PATH", samplePath, batchText(MessageId::HelpSamplePath))->required();
    sample->add_option("--seed", seed, batchText(MessageId::HelpSampleSeed));
    sample->add_option("--palettes", paletteLayout, batchText(MessageId::HelpSamplePalettes))->check(CLI::IsMember({"shared", "direct"}));

    CLI::App* info = subcommand("info", MessageId::HelpInfo);
    std::string infoImage;
    info->add_option("IMAGE", infoImage, batchText(MessageId::HelpInfoImage))->required();

    CLI::App* diff = subcommand("diff", MessageId::HelpDiff);
    std::string diffBefore, diffAfter;
    std::vector<std::string> diffKindWords;
    diff->add_option("A", diffBefore, batchText(MessageId::HelpDiffFirst))->required();
    diff->add_option("B", diffAfter, batchText(MessageId::HelpDiffSecond))->required();
    diff->add_option("--kind", diffKindWords, batchText(MessageId::HelpDiffKind, joined(kindWordsOfDiff(), ", ")))
        ->type_name("KIND")
        ->delimiter(',')
        ->check(CLI::IsMember(kindWordsOfDiff()));

    // Listed in the help; the desktop dialog runs it, never this front end.
    CLI::App* view = subcommand("view", MessageId::HelpView);
    std::string viewImage;
    view->add_option("IMAGE", viewImage, batchText(MessageId::HelpViewImage))->required();
    std::string viewOriginal;
    view->add_option("--original", viewOriginal, batchText(MessageId::HelpViewOriginal))->type_name("ORIGINAL");

    std::vector<Step> steps;
    try {
        // The first word decides what runs: say plainly when it is none of them.
        if (argc >= 2) {
            const std::string first = argv[1];
            if (first.starts_with("-") && !app.get_option_no_throw(first)) throw unknownOption(first, app);
            if (!first.starts_with("-") && !isBatchSubcommand(first) && first != "view") {
                std::vector<std::string> commands(std::begin(kBatchSubcommands), std::end(kBatchSubcommands));
                commands.emplace_back("view");
                if (auto meant = wordMeant(first, commands)) {
                    throw UsageError(batchText(MessageId::BatchUnknownCommandMeant, first, *meant));
                }
                throw UsageError(batchText(MessageId::BatchUnknownCommand, first));
            }
            // A misspelt option of the subcommand is named with the one meant,
            // before the parser reads the words after it as stray values.
            if (isBatchSubcommand(first) || first == "view") {
                const CLI::App* chosen = app.get_subcommand(first);
                for (int i = 2; i < argc; ++i) {
                    const std::string_view word = argv[i];
                    if (word == "--") break;
                    if (!looksLikeOption(word)) continue;
                    const std::string name(word.substr(0, word.find('=')));
                    if (!chosen->get_option_no_throw(name)) throw unknownOption(name, *chosen);
                }
            }
        }
        std::vector<std::string> arguments;
        for (int i = argc - 1; i >= 1; --i) arguments.emplace_back(argv[i]);
        app.parse(arguments);
        if (run->parsed()) {
            steps = orderedSteps(*run, exportOption, importOption, scriptOption, saveOption, reloadOption,
                                 savePatchOption, infoOption);
        }
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return 0;
    } catch (const CLI::CallForVersion& version) {
        out << version.what() << '\n';
        return 0;
    } catch (const CLI::ParseError& error) {
        errors << "zelm: " << error.what() << "\n\n" << app.help();
        return 2;
    } catch (const UsageError& error) {
        errors << "zelm: " << error.what() << "\n\n" << app.help();
        return 2;
    }

    if (run->parsed()) return runSteps(image, steps, out, errors, end);
    if (sample->parsed()) {
        const PaletteLayout layout = paletteLayout == "direct" ? PaletteLayout::Direct : PaletteLayout::Shared;
        return runSample(pathFromUtf8(samplePath), seed, layout, errors);
    }
    if (info->parsed()) return runInfo(infoImage, out, errors);
    if (view->parsed()) {
        errors << batchText(MessageId::NoDesktopDialogBuilt) << '\n';
        return 2;
    }
    if (diff->parsed()) {
        std::set<DiffKind> kinds(allDiffKinds().begin(), allDiffKinds().end());
        if (!diffKindWords.empty()) {
            kinds.clear();
            for (const std::string& word : diffKindWords) {
                DiffKind kind{};
                if (diffKindFromWord(word, kind)) kinds.insert(kind);
            }
        }
        // Bytes outside the catalogue decide the status only when asked for.
        const bool bytesCount = !diffKindWords.empty();
        return runDiff(diffBefore, diffAfter, kinds, bytesCount, out, errors);
    }
    return 2;
}

}  // namespace zelm
