#pragma once

/// The request of SetUserOffline with userID 7 for the host 127.0.0.1, byte for byte.
inline constexpr char kSetUserOfflineEnvelope[] =
    "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
    "xmlns:soapenc=\"http://schemas.xmlsoap.org/soap/encoding/\">"
    "<soap:Header xmlns=\"http://127.0.0.1/Services/LumoraServices\">"
    "<snp:CredentialSoapHeader xmlns:snp=\"http://127.0.0.1/Services/LumoraServices\">"
    "<Username>pqlanternfeed</Username><Password>tRwoK38M~bzP90417</Password>"
    "</snp:CredentialSoapHeader></soap:Header><soap:Body>"
    "<SetUserOffline xmlns=\"http://127.0.0.1/Services/LumoraServices\">"
    "<userID>7</userID></SetUserOffline></soap:Body></soap:Envelope>";
