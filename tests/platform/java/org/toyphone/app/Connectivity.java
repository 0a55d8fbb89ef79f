package org.toyphone.app;

public class Connectivity {
    static boolean connected = true;

    public static void setConnected(boolean value) { connected = value; }
    public static boolean isConnectedToInternet() {
        ToyphoneActivity.record("isConnectedToInternet");
        return connected;
    }
}
