/*
 * Prints what each area of an image needs against the room it has, and turns the outcome into an
 * exit status. runInfo opens the image into a local state, measures it and has formatFillTable
 * build the text from fixed-width rows. The table is written and flushed before a refusal is
 * reported, so the figures come out even when the status is 1.
 */
#include "app/info_command.h"

#include <cstdio>
#include <ostream>

#include "platform/batch_platform.h"
#include "rom/rom_file.h"

namespace zelm {
namespace {

std::string row(const char* area, long long needed, long long room, const char* verdict) {
    char line[128];
    std::snprintf(line, sizeof line, "%-26s %9lld %9lld  %s\n", area, needed, room, verdict);
    return line;
}

std::string fillRow(const char* area, const AreaFill& fill) {
    return row(area, static_cast<long long>(fill.needed), static_cast<long long>(fill.room),
               fill.fits ? "fits" : "does not fit");
}

}  // namespace

std::string formatFillTable(const FillReport& report) {
    std::string table;
    char header[128];
    std::snprintf(header, sizeof header, "%-26s %9s %9s  %s\n", "area", "needed", "room", "save");
    table += header;
    table += fillRow("names", report.names);
    table += fillRow("palettes", report.palettes);
    table += fillRow("faces", report.faces);
    table += fillRow("unit graphics", report.unitGraphics);
    table += fillRow("messages", report.messages);
    // The three needs are added, but the room is taken once, from the faces. The verdict comes
    // from the unplaced blocks and not from the sums: with 900 needed of 1000, one block that fits
    // no region still gives "does not fit".
    const AreaFill shared{report.faces.needed + report.unitGraphics.needed + report.messages.needed,
                          report.faces.room, report.unplacedBlocks == 0};
    table += fillRow("free regions (all three)", shared);
    char notes[160];
    std::snprintf(notes, sizeof notes, "%d faces stay where they are; %d blocks fit no free region\n",
                  static_cast<int>(report.keptFaces), static_cast<int>(report.unplacedBlocks));
    table += notes;
    return table;
}

int runInfo(const std::string& image, std::ostream& out, std::ostream& errors) {
    BatchPlatform platform(errors);
    EditorState state;
    if (Status opened = openRom(state, platform, image); !opened) {
        platform.messageBox(opened.message());
        return 1;
    }
    const FillReport report = measureFill(state);
    out << formatFillTable(report);
    out.flush();
    if (report.refusal) {
        platform.messageBox(report.refusal->message);
        return 1;
    }
    return 0;
}

}  // namespace zelm
