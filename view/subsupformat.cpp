/*
 * Rewrites sub- and superscript fragments of a QTextDocument whose marking font family is not
 * installed. A first pass walks every block and fragment and records a replacement format for each
 * fragment marked "ebsub" or "ebsup". A second pass applies the recorded formats through cursors.
 * Undo/redo is switched off during the rewrite and its earlier setting restored afterwards.
 * Whether each family is installed is asked at most once per call and shared by all fragments.
 */
#include "view/subsupformat.h"

#include <QFontDatabase>
#include <QList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// The family a fragment is marked with: the first of its families.
QString familyOf(const QTextCharFormat& format) {
    // The family list is read first; when it is empty the single-family property is used, and a
    // fragment with neither yields an empty string, which matches no marked family and stays
    // normal.
    const QStringList families = format.property(QTextFormat::FontFamilies).toStringList();
    if (!families.isEmpty())
        return families.first().trimmed();
    return format.property(QTextFormat::FontFamily).toString().trimmed();
}

} // namespace

namespace SubSupFormat {

void apply(QTextDocument* document, const FamilyCheck& installed) {
    if (!document)
        return;
    // Without a caller's check, the font database answers, so tests can pass their own check.
    const FamilyCheck check = installed ? installed : [](const QString& family) {
        return QFontDatabase::hasFamily(family);
    };
    // Asked once per family and document.
    int subInstalled = -1;
    int supInstalled = -1;
    // The names compare case-insensitively, so "EBSub" counts too; AlignNormal from this function
    // is the loop's signal to leave a fragment unchanged, which covers every unmarked family as
    // well as an installed one.
    const auto alignmentFor = [&](const QString& family) {
        if (family.compare(QLatin1String("ebsub"), Qt::CaseInsensitive) == 0) {
            if (subInstalled < 0)
                subInstalled = check(QStringLiteral("ebsub")) ? 1 : 0;
            // The cache holds -1 before the first ask, then 1 or 0.
            return subInstalled ? QTextCharFormat::AlignNormal : QTextCharFormat::AlignSubScript;
        }
        if (family.compare(QLatin1String("ebsup"), Qt::CaseInsensitive) == 0) {
            if (supInstalled < 0)
                supInstalled = check(QStringLiteral("ebsup")) ? 1 : 0;
            return supInstalled ? QTextCharFormat::AlignNormal : QTextCharFormat::AlignSuperScript;
        }
        return QTextCharFormat::AlignNormal;
    };

    // Changes are only recorded during the walk, because setting formats while walking could split
    // or merge the fragments the iterator is on.
    struct Change {
        int from;
        int length;
        QTextCharFormat format;
    };
    QList<Change> changes;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat format = fragment.charFormat();
            const QTextCharFormat::VerticalAlignment alignment = alignmentFor(familyOf(format));
            if (alignment == QTextCharFormat::AlignNormal)
                continue;
            // The surrounding font draws it.
            format.clearProperty(QTextFormat::FontFamilies);
            format.clearProperty(QTextFormat::FontFamily);
            format.setVerticalAlignment(alignment);
            changes.append({fragment.position(), fragment.length(), format});
        }
    }
    // A document with nothing to rewrite keeps its undo state untouched.
    if (changes.isEmpty())
        return;
    // With undo off the rewrite is not an undo step the user could take back.
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    for (const Change& change : std::as_const(changes)) {
        // A fresh cursor selects [from, from + length); for from 10 and length 3 that is
        // characters 10 to 12. setCharFormat replaces rather than merges, so the cleared family
        // properties stay cleared.
        QTextCursor cursor(document);
        cursor.setPosition(change.from);
        cursor.setPosition(change.from + change.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(change.format);
    }
    document->setUndoRedoEnabled(undo);
}

} // namespace SubSupFormat
