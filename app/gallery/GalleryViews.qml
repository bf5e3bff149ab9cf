import QtQuick
import Lyrette.Gallery

// Every view of the gallery, one file per feature or part. Each file's `views` holds one entry
// per view: a Component whose root item names the view (its objectName becomes the file name)
// and holds the view with sample content.
QtObject {
    property list<QtObject> parts: [
        GalleryLetterViews {
        },
        GalleryReactionViews {
        },
        GalleryComposerViews {
        },
        GalleryMailViews {
        },
        GalleryInvitesViews {
        },
        GalleryProfileViews {
        },
        GalleryLibraryViews {
        },
        GalleryHalcyViews {
        },
        GalleryAuthViews {
        },
        GalleryBaseViews {
        },
        GalleryShareTargetViews {
        },
        GalleryShellViews {
        },
        GalleryTranslationViews {
        }
    ]
}
