# The message box photographed on a real X server (Xvfb), English and Japanese, into
# build/screenshots/messagebox-x11/.
lumivo_add_x11_screenshots(messagebox_screenshots_x11 common_messagebox_tests "MessageBoxScreenshots.*" messagebox-x11)
