#pragma once

// A chain of displays scripted on the fake serial line for the back-up operations: what each
// display answers to a load's reads and a restore's writes.
#include "backup/backup_fields.h"
#include "backup/backup_table.h"
#include "rules/backup_operations.h"
#include "tests/support/fake_app.h"

#include <vector>

namespace ordalis::test {

struct ChainDisplay
{
    int id;
    bool on = true;
};

inline std::vector<ChainDisplay> chainOf(int count)
{
    std::vector<ChainDisplay> chain;
    for (int id = 1; id <= count; ++id)
        chain.push_back({id});
    return chain;
}

// The bytes display position p holds for a field: distinct across displays and fields.
inline Bytes fieldBytes(int position, const BackupField& field)
{
    Bytes bytes(field.size);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i]
            = std::uint8_t(field.size > 1 ? 'A' + position : 16 * position + int(field.offset % 16) + int(i));
    return bytes;
}

// A load's reads: the power read answered by every display, then each field read by the
// displays that are on, except that display silentPosition stops answering from field read
// silentFrom (1-26) on.
inline void scriptLoad(FakeSerialLine& line, const std::vector<ChainDisplay>& chain, int silentPosition = -1,
    int silentFrom = 99)
{
    std::vector<std::pair<int, Bytes>> power;
    for (const ChainDisplay& d : chain)
        power.emplace_back(d.id, Bytes {std::uint8_t(d.on ? 1 : 0)});
    line.replyToNextWrite(readAllReplies("POW", power));
    int read = 1;
    for (const BackupField& field : kBackupFields) {
        std::vector<std::pair<int, Bytes>> replies;
        for (std::size_t p = 0; p < chain.size(); ++p) {
            if (chain[p].on && !(int(p) == silentPosition && read >= silentFrom))
                replies.emplace_back(chain[p].id, fieldBytes(int(p), field));
        }
        const std::string code = field.code.text();
        line.replyToNextWrite(readAllReplies(code.c_str(), replies));
        ++read;
    }
}

// A table of displays with these Monitor IDs, each record's settings as fieldBytes gives them.
inline BackupTable tableOf(const std::vector<int>& ids)
{
    BackupTable table;
    table.displayCount = std::uint8_t(ids.size());
    table.loaded = true;
    for (std::size_t p = 0; p < ids.size(); ++p) {
        BackupRecord& record = table.records[p];
        record.bytes[BackupRecord::kMonitorId] = std::uint8_t(ids[p]);
        for (const BackupField& field : kBackupFields) {
            const Bytes bytes = fieldBytes(int(p), field);
            std::copy(bytes.begin(), bytes.end(), record.bytes.begin() + field.offset);
        }
    }
    return table;
}

// The acknowledgement of every write of the table's records, 5 ms after it.
inline void acknowledgeAll(FakeSerialLine& line, const BackupTable& table)
{
    for (std::size_t p = 0; p < table.displayCount; ++p) {
        for (const RestoreWrite& write : restoreWrites()) {
            Bytes ack = {0x07, table.records[p].monitorId(), 0x00};
            const auto letters = write.code.letters();
            ack.insert(ack.end(), letters.begin(), letters.end());
            ack.push_back(table.records[p].bytes[write.offset]);
            ack.push_back(0x08);
            line.replyToNextWrite({{5, ack}});
        }
    }
}

} // namespace ordalis::test
