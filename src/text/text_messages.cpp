/*
 * Turns a refusal of the text codec or of an exchange file into a Message: an id with the item,
 * line or counts it speaks of. Text quoted from the data is copied into a DataText, so the message
 * does not lean on the view passed in. Only countFault has to decide which message applies, by
 * walking the item numbers in file order.
 */
#include "text/text_messages.h"

#include <algorithm>

#include "base/messages.h"
#include "base/cp932.h"
#include "text/message_file.h"
#include "text/name_list.h"

namespace zelm {

Message malformedNameEscapeMessage(int item, std::string_view written) {
    return Message(MessageId::NameEscapeMalformed, item, DataText{std::string(written)});
}

Message malformedMessageEscapeMessage(int item, std::string_view written) {
    return Message(MessageId::MessageEscapeMalformed, item, DataText{std::string(written)});
}

Message loneSlashMessage(int item) { return Message(MessageId::MessageLoneSlash, item); }

Message missingEndMarkMessage(int item) { return Message(MessageId::MessageEndMarkMissing, item); }

Message namePrefixMessage(int line) { return Message(MessageId::NameLinePrefixBroken, line); }

Message nameCountMessage(int found, int expected) {
    return Message(MessageId::NameCountWrong, found, expected);
}

Message messageHeaderMessage(int line) { return Message(MessageId::MessageHeaderBroken, line); }

Message messageCountMessage(int found, int expected) {
    return Message(MessageId::MessageCountWrong, found, expected);
}

// Presupposes a fault: there is no result for a good file, and 0 to expected - 1 in order would
// still give the count message. The first break in the order decides; later ones go unreported.
CountFault countFault(NumberedFile file, const std::vector<int>& numbers, int expected) {
    const bool names = file == NumberedFile::NameList;
    const auto label = [&](int number) { return names ? nameNumberLabel(number) : messageNumberLabel(number); };
    const int found = static_cast<int>(numbers.size());
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const int wanted = static_cast<int>(i);
        if (numbers[i] == wanted) continue;
        // A number too high means the wanted one is absent here: 0, 1, 3 stops at index 2 and
        // names 2, not 3.
        if (numbers[i] > wanted) {
            return {Message(names ? MessageId::NameLineMissing : MessageId::MessageEntryMissing, found, expected,
                            label(wanted)),
                    i};
        }
        // The numbers before i equal their indexes, so in 0, 1, 1 the last is found again at index
        // 1 and is named as repeated.
        const bool repeated = std::find(numbers.begin(), numbers.begin() + static_cast<std::ptrdiff_t>(i), numbers[i]) !=
                              numbers.begin() + static_cast<std::ptrdiff_t>(i);
        const MessageId id = repeated ? (names ? MessageId::NameLineRepeated : MessageId::MessageEntryRepeated)
                                      : (names ? MessageId::NameLineOutOfOrder : MessageId::MessageEntryOutOfOrder);
        return {Message(id, found, expected, label(numbers[i])), i};
    }
    // Every number in its place: the file ends early, or goes on past the last item.
    if (found < expected) {
        // With 0, 1, 2 and five expected, the first absent number is 3, which is `found` itself.
        return {Message(names ? MessageId::NameLineMissing : MessageId::MessageEntryMissing, found, expected,
                        label(found)),
                numbers.size()};
    }
    // The fault shows at the first item too many: with five expected and 0 to 6 present, that is
    // index 5.
    return {names ? nameCountMessage(found, expected) : messageCountMessage(found, expected),
            static_cast<std::size_t>(expected)};
}

}  // namespace zelm
