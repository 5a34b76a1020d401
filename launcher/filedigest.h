#pragma once

class QString;

// The MD5 digest of the file's whole content, 32 lower-case hexadecimal characters. A file that
// cannot be opened gives the digest of empty input; a read that fails part-way that of what was
// read until then.
QString md5OfFile(const QString &path);
