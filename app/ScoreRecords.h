#pragma once

#include <cstdint>
#include <string>

// The best score of every level, each in a small file of its own in the
// writable directory ("status_" + the level's storage key with its letters
// rotated). A file holds one line, "<value mod 15> <value>", every byte
// shifted by 3; a file that fails that check (or is far too large to be
// one) is moved aside and rewritten from memory. A file that exists but
// can't be read is never written over; a FIFO, directory or device in its
// place is moved aside.

// Letters a-m become n-z and o-z become b-m, case kept; n becomes '{' and N
// '['. Other bytes are copied. The file name is always recomputed from the
// key: nothing reverses the mapping.
std::string rotateKeyName(std::string key);

struct ScoreRecord {
    std::string name;   // the record's key
    int32_t value = 0;  // best score
    bool loaded = false;
    // The file exists but its last read failed, or it is damaged and can't
    // be moved aside: it is kept as it is.
    bool unreadable = false;
    // The value is a best of this session that has not reached the file.
    bool unsaved = false;

    // Reads and checks the file; a missing or empty file is written afresh
    // from the value in memory, a damaged one is moved aside first. One that
    // can't be read leaves the value and the file as they are (and marks the
    // record unreadable). A file holding less than an unsaved best of this
    // session gets that best. Leaves the record loaded.
    void load();
    // Writes the value: a new file, synced, then renamed over the old one,
    // so a crash leaves either the old record or the new. False when the
    // file could not be written (the old file then stays as it was, and the
    // player is told once that progress can't be saved), and without
    // writing while the record is unreadable.
    bool save() const;
    // Where the record lives; empty when there is no writable directory.
    std::string filePath() const;
    // Saves the value and remembers whether it reached the file (unsaved).
    void rewrite();

private:
    bool keepAside(const std::string& path, const char* why);
};

namespace ScoreRecords {

// Finds the record of the key (creating it at 0 when absent) and reads its
// file when it has not been read yet (or could not be), or always when force
// is set.
void ensureLoaded(bool force, std::string key);
// The best score kept for the key, 0 when it has no record. Reads no file.
int32_t get(std::string key);
// When the key has a record holding less than value, keeps value and writes
// the file (an unreadable record's file is read again first). True for
// every new best, also one whose write failed: the value rises in memory,
// so the session shows it and a later save can still keep it. Never creates
// a record.
bool submitIfHigher(int32_t value, std::string key);
// Forgets every record, as if none had been read: the next look at a key
// reads its file anew. For a profile changed under a running program (the
// tests give each case a fresh one); a best that did not reach its file is
// lost with it.
void forgetAll();

} // namespace ScoreRecords
