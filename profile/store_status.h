#pragma once

#include <QString>

// How an access to the tally store ended, for everything below the window: a code, the errno
// where there is one, the path concerned, and for some codes a detail (the stored text that
// could not be read as a count, the link that is not followed). Sentences for people are
// made from it once, above the store (see DescribeStatus); code here and its tests compare
// codes, never sentences.
struct StoreStatus {
    enum class Code {
        Ok,
        Missing,          // there is no file to read (for a report)
        NotRegular,       // a folder, a FIFO, a device: not a tally file
        ReadOnlyMark,     // no write bit for anyone, which binds root too
        NoPermission,     // EACCES, EPERM
        NoSpace,          // ENOSPC, EDQUOT
        ReadOnlySystem,   // EROFS
        FolderMissing,    // ENOENT on the way to the file
        Dangling,         // a link whose target is missing
        UntrustedLink,    // a link of another account; detail is the link
        TooLarge,         // larger than MaxTallyFileSize: not a tally file; for a file of
                          // another limit (答卷.csv), detail is that limit in bytes
        SaveTooLarge,     // the save would make the file larger than MaxTallyFileSize, or
                          // than the limit in bytes that detail gives
        LineBreak,        // a value to write holds a line break
        ChangedElsewhere, // another program keeps changing the file
        NoLock,           // the run holds no lock, so it writes nothing
        CountNotANumeral, // a stored count is not a base-36 numeral; detail is the count
        CountTooLarge,    // a stored count is beyond 2,147,483,647; detail is the count
        CountAtLimit,     // the count is 2,147,483,647 and cannot grow
        NotALetter,       // not an answer letter the recorder records; detail is it
        Torn,             // an in-place save stopped midway (error says why): the file holds
                          // this program's own mix, which its next save writes whole
        System,           // any other errno
    };

    Code code = Code::Ok;
    int error = 0;
    QString path;
    QString detail;

    bool ok() const { return code == Code::Ok; }
    bool operator==(const StoreStatus &) const = default;

    // The status of errno code error on path: the common causes get codes of their own.
    static StoreStatus fromErrno(int error, const QString &path = QString());
    static StoreStatus of(Code code, const QString &path = QString(),
                          const QString &detail = QString()) {
        return {code, 0, path, detail};
    }
};
