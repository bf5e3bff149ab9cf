import QtQuick
import Lyrette.Core

// The report sheet's content: the four reasons, then a loader while the one report is on its
// way, then "Report sent" with Done (and Block when the feature gave a block function). A
// failed send returns to the reasons with an error toast.
AppSheetBody {
    id: card

    // "share" (a letter) or "user" (a person).
    property string kind: "share"
    property string targetId
    property string person
    // The feature's block function; null offers no Block button.
    property var block: null

    readonly property ReportFlow flow: cardState.flow
    readonly property int stage: card.flow ? card.flow.stage : ReportFlow.Reasons

    objectName: "reportCard"

    ReportCardState {
        id: cardState
        kind: card.kind
        targetId: card.targetId
        person: card.person
        block: card.block
    }

    Connections {
        target: card.flow
        function onCompleted() {
            card.SheetStack.completeSheetFlow();
        }
    }

    SheetCardHeader {
        objectName: "reportHeader"
        title: card.stage === ReportFlow.Sent ? LocaleScope.texts.moderationReportSentTitle : card.kind === "user" ? LocaleScope.texts.moderationReportUserTitle(card.person) : LocaleScope.texts.moderationReportLetterTitle
        subtitle: card.stage === ReportFlow.Sent ? LocaleScope.texts.moderationReportSentDescription : LocaleScope.texts.moderationReportPrompt
    }

    Item {
        width: 1
        height: 16
    }

    StateCrossfade {
        width: parent.width
        stateKey: card.stage
        content: card.stage === ReportFlow.Sent ? sentBody : card.stage === ReportFlow.Sending ? sendingBody : reasonsBody
    }

    Component {
        id: reasonsBody

        Column {
            objectName: "reportReasons"
            width: card.width - 2 * card.padding
            spacing: 8

            Repeater {
                // In the order of the reasons' enumeration.
                model: [LocaleScope.texts.moderationReasonHarassment, LocaleScope.texts.moderationReasonSpam, LocaleScope.texts.moderationReasonInappropriate, LocaleScope.texts.moderationReasonOther]

                TappableArea {
                    required property string modelData
                    required property int index

                    objectName: "reportReason"
                    width: parent.width
                    radius: 12
                    accessibleName: modelData
                    action: card.flow ? function () {
                        card.flow.sendReason(index);
                    } : null

                    // The tappable area takes its size from this tile.
                    Rectangle {
                        width: card.width - 2 * card.padding
                        height: AppThemeContext.tapZone
                        radius: 12
                        color: AppThemeContext.colors.surfaceContainerHigh

                        Text {
                            x: 16
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - 32
                            text: modelData
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font: AppThemeContext.textTheme.bodyMedium.font
                            color: AppThemeContext.colors.onSurface
                        }
                    }
                }
            }
        }
    }

    Component {
        id: sendingBody

        LoadingState {
            width: card.width - 2 * card.padding
        }
    }

    Component {
        id: sentBody

        Column {
            objectName: "reportSent"
            width: card.width - 2 * card.padding
            spacing: 8

            KitButton {
                objectName: "reportBlock"
                visible: card.flow !== null && card.flow.canBlock
                width: parent.width
                accessibleName: LocaleScope.texts.moderationReportBlockAction(card.person)
                action: function () {
                    card.flow.block();
                }

                IconGlyph {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "block"
                    size: 16
                    color: AppThemeContext.colors.error
                }

                ButtonLabel {
                    text: LocaleScope.texts.moderationReportBlockAction(card.person)
                    destructive: true
                }
            }

            KitButton {
                objectName: "reportDone"
                width: parent.width
                variant: "primary"
                accessibleName: LocaleScope.texts.moderationReportDone
                action: function () {
                    card.flow.done();
                }

                Text {
                    text: LocaleScope.texts.moderationReportDone
                    textFormat: Text.PlainText
                    font: AppThemeContext.textTheme.bodyMedium.font
                    color: AppThemeContext.colors.onPrimary
                }
            }
        }
    }
}
