import QtQuick
import Lyrette.Gallery

// The library screen, one entry per view (GalleryViews.qml says what an entry holds).
QtObject {
    property list<Component> views: [
        Component {
            Item {
                objectName: "LibraryScreen"
                GalleryLibraryScreen {
                    sample: "loaded"
                }
            }
        },
        Component {
            Item {
                objectName: "LibraryScreenLoading"
                GalleryLibraryScreen {
                    sample: "loading"
                }
            }
        },
        Component {
            Item {
                objectName: "LibraryScreenFailed"
                GalleryLibraryScreen {
                    sample: "failed"
                }
            }
        },
        Component {
            Item {
                objectName: "LibraryScreenEmpty"
                GalleryLibraryScreen {
                    sample: "empty"
                }
            }
        },
        Component {
            Item {
                objectName: "LibraryScreenSearchEmpty"
                GalleryLibraryScreen {
                    sample: "searchEmpty"
                }
            }
        },
        Component {
            Item {
                objectName: "LibraryScreenArchive"
                GalleryLibraryScreen {
                    sample: "archive"
                }
            }
        },
        Component {
            Item {
                objectName: "LibraryScreenSearch"
                GalleryLibraryScreen {
                    sample: "suggestions"
                }
            }
        }
    ]
}
