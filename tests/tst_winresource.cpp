/*
 * Compiles the Windows resource script into a .res file with the MinGW windres tool, splits that
 * file into its resources, and checks the version record and the icon group against expected
 * values. initTestCase runs first. It fills the resources list and the parsed version tree that
 * every other slot reads, and it skips the whole case when the tool is absent. The little-endian
 * readers word and dword, together with align4 and utf16z, serve both parsers. parseRes walks the
 * resource headers, and parseVersionNode recursively walks the nested, length-prefixed blocks of
 * the version record.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#ifndef KORVALIS_WIN_RC
#error "KORVALIS_WIN_RC must name the Windows resource script"
#endif
#ifndef KORVALIS_SCRATCH_DIR
#error "KORVALIS_SCRATCH_DIR must name a folder in the build tree"
#endif

namespace {

// Resource type ordinals, compared against ResId::ordinal by find; a type given as a string never
// matches them, because its ordinal stays 0.
constexpr quint16 RtIcon = 3;
constexpr quint16 RtGroupIcon = 14;
constexpr quint16 RtVersion = 16;

quint16 word(const QByteArray &b, int at)
{
    // Little-endian, low byte first; each byte goes through quint8 so a byte such as 0x80 cannot
    // sign-extend into the upper bits. Nothing checks bounds, so at + 1 must lie inside b.
    return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8);
}

quint32 dword(const QByteArray &b, int at)
{
    // Two little-endian words, low word first: bytes 01 02 03 04 give 0x04030201.
    return quint32(word(b, at)) | quint32(word(b, at + 2)) << 16;
}

int align4(int at)
{
    // Rounds up to the next multiple of 4: 5 becomes 8, and 8 stays 8.
    return (at + 3) & ~3;
}

// A UTF-16 string ending in a NUL; returns it and moves at past the NUL.
QString utf16z(const QByteArray &b, int *at)
{
    QString s;
    // If no NUL is found, reading stops at the end of the data and returns what was read; a lone
    // trailing byte is never read.
    while (*at + 1 < b.size()) {
        const quint16 c = word(b, *at);
        *at += 2;
        if (c == 0)
            break;
        s.append(QChar(c));
    }
    return s;
}

// A type or name in a .res header: an ordinal after 0xFFFF, or a string.
struct ResId
{
    quint16 ordinal = 0;
    QString name;
};

ResId resId(const QByteArray &b, int *at)
{
    ResId id;
    // A first word of 0xFFFF marks an ordinal, and the identifier then takes four bytes in all.
    if (word(b, *at) == 0xffff) {
        id.ordinal = word(b, *at + 2);
        *at += 4;
    } else {
        // A string name leaves ordinal at 0, which find relies on because it compares both fields.
        id.name = utf16z(b, at);
    }
    return id;
}

struct Resource
{
    ResId type;
    ResId name;
    QByteArray data;
};

QList<Resource> parseRes(const QByteArray &b)
{
    QList<Resource> list;
    int at = 0;
    // A tail shorter than 32 bytes cannot hold a header and ends the walk.
    while (at + 32 <= b.size()) {
        const int start = at;
        const quint32 dataSize = dword(b, at);
        const quint32 headerSize = dword(b, at + 4);
        int pos = at + 8;
        Resource r;
        r.type = resId(b, &pos);
        r.name = resId(b, &pos);
        // The data starts headerSize bytes after the entry's start, so any header fields after the
        // name are skipped without being read.
        r.data = b.mid(start + int(headerSize), int(dataSize));
        // The file starts with an empty entry that only marks the format.
        if (dataSize > 0)
            list.append(r);
        // Each entry starts on a 4-byte boundary: a 32-byte header with 6 bytes of data ends at
        // 38, so the next entry begins at 40.
        at = align4(start + int(headerSize + dataSize));
    }
    return list;
}

// One block of a version record: key, value and the blocks inside it.
struct VersionNode
{
    QString key;
    quint16 type = 0;
    QByteArray value;
    QString text;
    QList<VersionNode> children;

    const VersionNode *child(const QString &name) const
    {
        for (const VersionNode &c : children) {
            if (c.key == name)
                return &c;
        }
        return nullptr;
    }
};

// Reads one block whose first word is its total length in bytes, children included, and returns
// that length through length so the caller can step past the block.
VersionNode parseVersionNode(const QByteArray &b, int at, int *length)
{
    VersionNode node;
    *length = word(b, at);
    const int end = at + *length;
    // For text values (type 1) this counts UTF-16 characters, otherwise bytes, as the two branches
    // below use it.
    const quint16 valueLength = word(b, at + 2);
    node.type = word(b, at + 4);
    int pos = at + 6;
    node.key = utf16z(b, &pos);
    // The value and the children each begin on a 4-byte boundary after the key.
    pos = align4(pos);
    if (valueLength > 0) {
        if (node.type == 1) {
            int textAt = pos;
            // textAt is kept separate so that pos advances by the declared length, not by where
            // the NUL was found.
            node.text = utf16z(b, &textAt);
            pos += valueLength * 2;
        } else {
            node.value = b.mid(pos, valueLength);
            pos += valueLength;
        }
        pos = align4(pos);
    }
    // Six bytes are the three leading words, the least a child needs. A child that reports length
    // 0 would never advance pos, so the walk stops there.
    while (pos + 6 <= end) {
        int childLength = 0;
        node.children.append(parseVersionNode(b, pos, &childLength));
        if (childLength == 0)
            break;
        pos = align4(pos + childLength);
    }
    return node;
}

} // namespace

class tst_WinResource : public QObject
{
    Q_OBJECT

private slots:
    // Builds the state every other test reads; Qt Test runs it before them.
    void initTestCase();

    void versionRecordFixedPart();
    void versionRecordStrings();
    void versionRecordTranslation();
    void iconGroup();

private:
    // Matches the type by ordinal only and the name by both ordinal and string, so an ordinal name
    // never matches a string name.
    const Resource *find(quint16 type, const ResId &name) const;

    QList<Resource> resources;
    VersionNode version;
};

const Resource *tst_WinResource::find(quint16 type, const ResId &name) const
{
    for (const Resource &r : resources) {
        if (r.type.ordinal == type && r.name.ordinal == name.ordinal && r.name.name == name.name)
            return &r;
    }
    return nullptr;
}

void tst_WinResource::initTestCase()
{
    const QString windres
        = QStandardPaths::findExecutable(QStringLiteral("x86_64-w64-mingw32-windres"));
    if (windres.isEmpty())
        QSKIP("x86_64-w64-mingw32-windres is not installed");

    // The scratch folder lies in the build tree and is removed when scratch goes out of scope at
    // the end of this function, after the .res has been read.
    QTemporaryDir scratch(QStringLiteral(KORVALIS_SCRATCH_DIR "/tst_winresource-XXXXXX"));
    QVERIFY(scratch.isValid());
    const QString out = scratch.filePath(QStringLiteral("korvalis.res"));
    QProcess compiler;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Points TMPDIR into the scratch folder so that temporary files the tool writes land there
    // too.
    env.insert(QStringLiteral("TMPDIR"), scratch.path());
    compiler.setProcessEnvironment(env);
    // A folder away from the script, as a build folder is: its icon must still be found.
    compiler.setWorkingDirectory(scratch.path());
    compiler.start(windres,
                   {QStringLiteral("-i"), QStringLiteral(KORVALIS_WIN_RC), QStringLiteral("-O"),
                    QStringLiteral("res"), QStringLiteral("-o"), out});
    // Waits up to sixty seconds; on a timeout, the process error string becomes the failure
    // message.
    QVERIFY2(compiler.waitForFinished(60000), qPrintable(compiler.errorString()));
    QVERIFY2(compiler.exitStatus() == QProcess::NormalExit && compiler.exitCode() == 0,
             compiler.readAllStandardError().constData());

    QFile res(out);
    QVERIFY(res.open(QIODevice::ReadOnly));
    resources = parseRes(res.readAll());
    QVERIFY(!resources.isEmpty());

    ResId versionName;
    versionName.ordinal = 1;
    const Resource *record = find(RtVersion, versionName);
    QVERIFY(record);
    int length = 0;
    // The whole record is one root block, so the length it reports must equal the record size; a
    // mismatch means the parse and the data disagree.
    version = parseVersionNode(record->data, 0, &length);
    QCOMPARE(length, record->data.size());
    QCOMPARE(version.key, QStringLiteral("VS_VERSION_INFO"));
}

void tst_WinResource::versionRecordFixedPart()
{
    const QByteArray &fixed = version.value;
    // The fixed part is the root block's binary value: 52 bytes, or 13 dwords.
    QCOMPARE(fixed.size(), 52);
    QCOMPARE(dword(fixed, 0), 0xfeef04bdu);
    // Each version takes two dwords with the high word of each first, so 0x00010000 and 0x00000001
    // read as 1, 0, 0, 1.
    QCOMPARE(dword(fixed, 8), 0x00010000u); // file version 1.0
    QCOMPARE(dword(fixed, 12), 0x00000001u); // .0.1
    QCOMPARE(dword(fixed, 16), 0x00010000u); // product version 1.0
    QCOMPARE(dword(fixed, 20), 0x00000001u); // .0.1
}

void tst_WinResource::versionRecordStrings()
{
    const VersionNode *info = version.child(QStringLiteral("StringFileInfo"));
    QVERIFY(info);
    QCOMPARE(info->children.size(), 1);
    const VersionNode &table = info->children.first();
    // The key is the language word followed by the code page in hex, the same pair the Translation
    // test reads as 0x0804 and 1200 (0x04b0).
    QCOMPARE(table.key, QStringLiteral("080404b0"));

    QHash<QString, QString> strings;
    // A duplicate key keeps its last value and would make the size check below come out short.
    for (const VersionNode &s : table.children)
        strings.insert(s.key, s.text);
    const QHash<QString, QString> expected = {
        {QStringLiteral("CompanyName"), QStringLiteral("Korvalis.")},
        {QStringLiteral("FileDescription"), QStringLiteral("Korvalis Software")},
        {QStringLiteral("FileVersion"), QStringLiteral("1.0.0.1")},
        {QStringLiteral("ProductVersion"), QStringLiteral("1.0.0.1")},
        {QStringLiteral("LegalTrademarks"), QStringLiteral("Korvalis")},
        {QStringLiteral("OriginalFilename"), QStringLiteral("Korvalis.exe")},
        {QStringLiteral("ProductName"), QStringLiteral("Korvalis")},
        {QStringLiteral("InternalName"), QStringLiteral("Korvalis.exe")},
    };
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        QVERIFY2(strings.contains(it.key()), qPrintable(it.key()));
        QCOMPARE(strings.value(it.key()), it.value());
    }
    QVERIFY(!strings.value(QStringLiteral("LegalCopyright")).trimmed().isEmpty());
    QCOMPARE(strings.size(), expected.size() + 1);
}

void tst_WinResource::versionRecordTranslation()
{
    const VersionNode *info = version.child(QStringLiteral("VarFileInfo"));
    QVERIFY(info);
    const VersionNode *translation = info->child(QStringLiteral("Translation"));
    QVERIFY(translation);
    // Four bytes: one language word and one code-page word.
    QCOMPARE(translation->value.size(), 4);
    QCOMPARE(word(translation->value, 0), quint16(0x0804)); // Chinese (PRC)
    QCOMPARE(word(translation->value, 2), quint16(1200)); // Unicode
}

void tst_WinResource::iconGroup()
{
    ResId groupName;
    groupName.name = QStringLiteral("IDI_ICON1");
    const Resource *group = find(RtGroupIcon, groupName);
    QVERIFY(group);
    const QByteArray &dir = group->data;
    // A 6-byte directory header followed by one 14-byte entry.
    QCOMPARE(dir.size(), 6 + 14);
    QCOMPARE(word(dir, 0), quint16(0));
    QCOMPARE(word(dir, 2), quint16(1)); // icons, not cursors
    QCOMPARE(word(dir, 4), quint16(1)); // one image
    // A width or height byte of 0 stands for 256.
    QCOMPARE(int(quint8(dir[6])), 0); // width 256
    QCOMPARE(int(quint8(dir[7])), 0); // height 256
    QCOMPARE(word(dir, 10), quint16(1)); // planes
    QCOMPARE(word(dir, 12), quint16(32)); // bits per pixel

    ResId imageName;
    // The entry's last word, at offset 18, is the ordinal of the RtIcon resource that holds the
    // image; the dword at offset 14 is that image's byte size.
    imageName.ordinal = word(dir, 18);
    const Resource *image = find(RtIcon, imageName);
    QVERIFY(image);
    const QByteArray &dib = image->data;
    QCOMPARE(quint32(dib.size()), dword(dir, 14));
    // A bitmap image starts with its header size, 40, instead.
    QVERIFY2(!dib.startsWith("\x89PNG"), "the image is PNG-compressed, not a bitmap");
    QCOMPARE(dword(dib, 0), 40u); // BITMAPINFOHEADER
    QCOMPARE(qint32(dword(dib, 4)), 256);
    // Twice 256, because the colour rows and the 1-bit mask rows are counted in one height.
    QCOMPARE(qint32(dword(dib, 8)), 512); // colour bitmap and mask stacked
    QCOMPARE(word(dib, 12), quint16(1));
    QCOMPARE(word(dib, 14), quint16(32));
    QCOMPARE(dword(dib, 16), 0u); // BI_RGB
    const int colourBytes = 256 * 256 * 4;
    // Each mask row is 256 bits, or 32 bytes, so 256 rows make 8192 bytes; the colour part is
    // 262144 bytes.
    const int maskBytes = 256 * (256 / 8);
    QCOMPARE(dib.size(), 40 + colourBytes + maskBytes);

    // The alpha channel carries the shape: clear, blended and opaque pixels all occur.
    int clear = 0, blended = 0, opaque = 0;
    for (int i = 0; i < colourBytes; i += 4) {
        // Byte 3 of each 4-byte pixel is alpha.
        const int alpha = quint8(dib[40 + i + 3]);
        (alpha == 0 ? clear : alpha == 255 ? opaque : blended)++;
    }
    QVERIFY(clear > 0);
    QVERIFY(blended > 0);
    // colourBytes / 4 is 65536 pixels, so more than 32768 of them must be opaque.
    QVERIFY(opaque > colourBytes / 4 / 2);

    // The mask agrees with the alpha channel: a clear pixel is masked out, an opaque one kept.
    for (int i = 0; i < 256 * 256; ++i) {
        const int alpha = quint8(dib[40 + i * 4 + 3]);
        // Bit 0x80 of each mask byte is the first of its eight pixels: pixel 9 is byte 1, bit
        // 0x40.
        const bool masked = quint8(dib[40 + colourBytes + i / 8]) & (0x80 >> (i % 8));
        // Blended pixels may be masked either way.
        if (alpha == 0)
            QVERIFY2(masked, qPrintable(QStringLiteral("clear pixel %1 not masked").arg(i)));
        else if (alpha == 255)
            QVERIFY2(!masked, qPrintable(QStringLiteral("opaque pixel %1 masked").arg(i)));
    }
}

// Runs without a GUI application, since no widget is created.
QTEST_GUILESS_MAIN(tst_WinResource)
#include "tst_winresource.moc"
