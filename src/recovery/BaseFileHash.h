#pragma once
#include <QByteArray>
#include <QString>

#include <functional>

#include "engine/file/FileStamp.h"

// The digest of a file's bytes, read a slice at a time (memory stays flat
// whatever the file's size). A journal built on a file keeps the digest of
// that file's bytes, so that a file whose time changed but whose bytes did
// not (touched, or its old bytes put back) is still known to be its base,
// and a copy of the old bytes kept elsewhere can be recognised.
class BaseFileHash {
public:
    // SHA-1: the quickest of the toolkit's digests here; it only has to
    // tell accidental changes apart, not withstand an attacker.
    static constexpr int DigestBytes = 20;

    enum class Outcome {
        Done,
        Changed,      // the file does not look as `expected` said (before or after the read)
        Unreadable,   // missing, not an ordinary file, or a read failed
        Stopped,      // `stop` said so
    };

    // Digests the file at `path` into `digest`. With a valid `expected`,
    // the file must have that stamp before and after the read; `seen`
    // (if given) receives the stamp the file had while read. `stop` (if
    // given) is asked between slices whether the digest is still wanted.
    static Outcome compute(const QString &path, const FileStamp &expected, QByteArray &digest,
                           FileStamp *seen = nullptr, const std::function<bool()> &stop = {});
};
