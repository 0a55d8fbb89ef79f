package org.toyphone.app;

// Starts the game the way the Android host does: loads the native library
// (its load hook installs this activity as the host), runs the game with
// the given options, then reports the host methods the game called.
// Exit status 0 when the run ended well and called every method named by
// the property toyphone.expect (comma separated), or, when toyphone.calls
// is given, exactly those calls ("ShowShareDailog;SaveImageToAlbum;").
public class NativeLaunch {
    public static void main(String[] args) {
        System.loadLibrary("toyphone");
        int status = ToyphoneActivity.nativeRun(args);
        String calls = ToyphoneActivity.calls();
        System.out.println("status " + status + ", host calls: " + calls);
        for (String expected : System.getProperty("toyphone.expect", "").split(",")) {
            if (!expected.isEmpty() && !calls.contains(expected + ";")) {
                System.out.println("missing host call " + expected);
                System.exit(1);
            }
        }
        String exact = System.getProperty("toyphone.calls");
        if (exact != null && !calls.equals(exact)) {
            System.out.println("host calls differ from " + exact);
            System.exit(1);
        }
        System.exit(status);
    }
}
