import QtQuick
import Lyrette.Core
import Lyrette.Composer

// The lines below the letter editor's hints, separated by 8: the refusal line, the fixed
// recipients, a docked editor's library chip, and in the letter stage the earlier-sends note and
// the vibe. Drawn from a state and a text: the composer's own, or those of the stage the panel
// is leaving while they fade out (then nothing here takes input).
Column {
    id: lines

    property var composerState
    property string text
    property bool docked: false
    property bool refusalShown: false
    property string refusalText
    property bool refusalRetryable: false
    // A line shows above the rows' space.
    property bool spaced: false
    // The library chip's view, given by the editor.
    property Component chip
    // The fading copy: no motion of its own, no input, nothing read out.
    property bool leaving: false

    // The refusal line's retry.
    signal retry

    readonly property bool letter: ComposerViews.mediaStatus(lines.composerState) >= 0
    readonly property bool lockedShown: lines.composerState.recipientsLocked && !lines.docked
    readonly property bool chipShown: lines.docked && !lines.letter && ComposerViews.libraryOffered(lines.composerState, lines.text)
    readonly property bool shown: lines.refusalShown || lines.lockedShown || lines.chipShown || lines.letter
    // The vibe picker and the earlier-sends note are made with the first letter stage and kept:
    // an editor opens on the track stage, and they would be most of what it makes there.
    property bool vibeMade: false
    onLetterChanged: if (lines.letter)
        lines.vibeMade = true
    Component.onCompleted: if (lines.letter)
        lines.vibeMade = true

    spacing: 8
    topPadding: lines.shown && lines.spaced ? 8 : 0
    enabled: !lines.leaving
    Accessible.ignored: lines.leaving

    Loader {
        objectName: lines.leaving ? "" : "composerRefusal"
        active: lines.refusalShown
        visible: active
        width: parent.width
        sourceComponent: lines.refusalRetryable ? refusalRetry : refusalPlain
    }
    // Made only for fixed recipients.
    Loader {
        width: parent.width
        active: lines.lockedShown
        visible: active
        sourceComponent: LockedRecipient {
            composerState: lines.composerState
        }
    }
    Loader {
        active: lines.chipShown
        visible: active
        sourceComponent: lines.chip
    }
    // Made with the first letter stage and kept, as the vibe picker.
    Loader {
        width: parent.width
        visible: lines.letter && !lines.lockedShown && item !== null && item.shown
        active: lines.vibeMade
        sourceComponent: DuplicateNote {
            composerState: lines.composerState
        }
    }
    Loader {
        width: parent.width
        visible: lines.letter
        active: lines.vibeMade
        sourceComponent: VibeZone {
            objectName: lines.leaving ? "composerLeavingVibe" : "composerVibe"
            composerState: lines.composerState
            reduceMotion: lines.leaving
        }
    }

    Component {
        id: refusalRetry
        RefusalLine {
            objectName: lines.leaving ? "leavingRefusalLine" : "refusalLine"
            message: lines.refusalText
            retry: function () {
                lines.retry();
            }
        }
    }

    Component {
        id: refusalPlain
        Text {
            objectName: lines.leaving ? "leavingRefusalLine" : "refusalLine"
            text: lines.refusalText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font: AppThemeContext.textDestructive.labelMedium.font
            color: AppThemeContext.textDestructive.labelMedium.color
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }
    }
}
